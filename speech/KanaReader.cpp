#include "speech/KanaReader.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>

#include <mecab.h>

namespace
{

// The UTF-8 build of the IPA dictionary; the system default may be the EUC-JP one.
const char *const kDictionaries[] = {"/var/lib/mecab/dic/ipadic-utf8",
                                     "/usr/lib/x86_64-linux-gnu/mecab/dic/ipadic-utf8"};

// Feature fields of the IPA dictionary: ..., 7 reading, 8 pronunciation.
constexpr int kReadingField = 7;
constexpr int kPronunciationField = 8;

QByteArray featureField(const char *feature, int index)
{
    const QList<QByteArray> fields = QByteArray(feature).split(',');
    if (index >= fields.size() || fields[index] == "*")
        return {};
    return fields[index];
}

} // namespace

KanaReader::KanaReader()
{
    QByteArray args;
    for (const char *dir : kDictionaries) {
        if (QFileInfo(QString::fromLatin1(dir) + QStringLiteral("/sys.dic")).isFile()) {
            args = QByteArray("-d ") + dir;
            break;
        }
    }
    m_model = mecab_model_new2(args.constData());
    if (!m_model) {
        m_error = QStringLiteral("MeCab could not open its dictionary (install mecab-ipadic-utf8)");
        return;
    }
    const mecab_dictionary_info_t *info = mecab_model_dictionary_info(m_model);
    if (!info || (qstricmp(info->charset, "UTF-8") != 0 && qstricmp(info->charset, "utf8") != 0)) {
        m_error = QStringLiteral("the MeCab dictionary is not UTF-8 (install mecab-ipadic-utf8)");
        return;
    }
    m_tagger = mecab_model_new_tagger(m_model);
    if (m_tagger)
        m_lattice = mecab_model_new_lattice(m_model);
    if (!m_lattice)
        m_error = QStringLiteral("MeCab could not start");
}

KanaReader::~KanaReader()
{
    if (m_lattice)
        mecab_lattice_destroy(m_lattice);
    if (m_tagger)
        mecab_destroy(m_tagger);
    if (m_model)
        mecab_model_destroy(m_model);
}

QString KanaReader::toReading(const QString &text)
{
    if (!isValid() || text.isEmpty())
        return text;
    const QByteArray utf8 = text.toUtf8();
    mecab_lattice_set_sentence2(m_lattice, utf8.constData(), size_t(utf8.size()));
    if (!mecab_parse_lattice(m_tagger, m_lattice))
        return text;
    QByteArray out;
    out.reserve(utf8.size() * 2);
    for (const mecab_node_t *node = mecab_lattice_get_bos_node(m_lattice); node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        // MeCab drops the white space before a word; keep it so Latin words stay apart.
        if (node->rlength > node->length && !out.isEmpty())
            out += ' ';
        QByteArray word = featureField(node->feature, kPronunciationField);
        if (word.isEmpty())
            word = featureField(node->feature, kReadingField);
        if (word.isEmpty())
            word = QByteArray(node->surface, node->length);
        out += word;
    }
    return QString::fromUtf8(out);
}
