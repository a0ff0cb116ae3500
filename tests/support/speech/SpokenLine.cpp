#include "support/speech/SpokenLine.h"

#include "speech/CharacterNames.h"
#include "speech/OpenJTalkText.h"
#include "speech/SpeakRoutine.h"

#include <QDir>

SpokenLine::SpokenLine(const QString &dataFolder)
{
    // The rules are read from the current directory, as the program reads them from its data folder.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dataFolder);
    m_rules.InitInstance();
    QDir::setCurrent(before);
    m_readings.InitInstance(dataFolder);
}

QString SpokenLine::toEngine(const QString &line)
{
    return CharacterNames::spoken(GlobalDef::Widen_HankakuKana(m_rules.Convert(line)), m_readings);
}

QStringList SpokenLine::openJTalkChunks(const QString &line)
{
    return OpenJTalkText::chunks(OpenJTalkText::spoken(toEngine(line)));
}

QString SpokenLine::espeakText(const QString &line)
{
    return m_espeak.prepare(toEngine(line), true);
}
