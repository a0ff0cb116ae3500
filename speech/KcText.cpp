#include "speech/KcText.h"

#include "speech/CharacterClass.h"

namespace KcText {

QString normalized(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    int marks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        marks = CharacterClass::isMark(code) ? marks + 1 : 0;
        if (marks <= kKeptMarks)
            kept.append(QStringView(text).mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return kept.normalized(QString::NormalizationForm_KC);
}

} // namespace KcText
