#include "webtext/PageCharset.h"

#include <unicode/ucnv.h>

#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// Browsers look for a meta tag this far into a page.
constexpr qsizetype kPrescanBytes = 1024;

bool isHtmlSpace(char c)
{
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

bool isAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool startsAt(const QByteArray &bytes, qsizetype pos, const char *word)
{
    const auto size = qsizetype(qstrlen(word));
    return pos + size <= bytes.size() && qstrnicmp(bytes.constData() + pos, word, size) == 0;
}

QByteArray withoutQuotes(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2).trimmed();
    return value.toLower();
}

QByteArray headCharset(const QByteArray &contentType)
{
    const QList<QByteArray> parameters = contentType.split(';');
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const qsizetype equals = parameters[i].indexOf('=');
        if (equals > 0 && parameters[i].left(equals).trimmed().toLower() == "charset")
            return withoutQuotes(parameters[i].mid(equals + 1));
    }
    return QByteArray();
}

struct MetaAttribute {
    QByteArray name;
    QByteArray value;
};

// The next attribute of a tag from `pos`, names and values in lower case, as browsers read one while
// they prescan a page; false at the tag's end or the end of the bytes.
bool nextAttribute(const QByteArray &b, qsizetype &pos, MetaAttribute &out)
{
    const qsizetype n = b.size();
    while (pos < n && (isHtmlSpace(b[pos]) || b[pos] == '/'))
        ++pos;
    if (pos >= n || b[pos] == '>')
        return false;
    out = MetaAttribute();
    for (;;) {
        if (pos >= n)
            return false;
        const char c = b[pos];
        if (c == '=' && !out.name.isEmpty()) {
            ++pos;
            break;
        }
        if (isHtmlSpace(c)) {
            while (pos < n && isHtmlSpace(b[pos]))
                ++pos;
            if (pos < n && b[pos] == '=') {
                ++pos;
                break;
            }
            return pos < n;
        }
        if (c == '/' || c == '>')
            return true;
        out.name += asciiLower(c);
        ++pos;
    }
    while (pos < n && isHtmlSpace(b[pos]))
        ++pos;
    if (pos >= n)
        return false;
    if (b[pos] == '"' || b[pos] == '\'') {
        const char quote = b[pos++];
        const qsizetype end = b.indexOf(quote, pos);
        if (end < 0)
            return false;
        for (; pos < end; ++pos)
            out.value += asciiLower(b[pos]);
        ++pos;
        return true;
    }
    for (; pos < n && !isHtmlSpace(b[pos]) && b[pos] != '>'; ++pos)
        out.value += asciiLower(b[pos]);
    return pos < n;
}

// The charset a meta tag's content names ("text/html; charset=euc-kr").
QByteArray charsetInContent(const QByteArray &content)
{
    const qsizetype n = content.size();
    for (qsizetype at = content.indexOf("charset"); at >= 0; at = content.indexOf("charset", at)) {
        qsizetype pos = at + 7;
        while (pos < n && isHtmlSpace(content[pos]))
            ++pos;
        if (pos >= n || content[pos] != '=') {
            at = pos;
            continue;
        }
        ++pos;
        while (pos < n && isHtmlSpace(content[pos]))
            ++pos;
        if (pos >= n)
            return QByteArray();
        if (content[pos] == '"' || content[pos] == '\'') {
            const qsizetype end = content.indexOf(content[pos], pos + 1);
            return end < 0 ? QByteArray() : content.mid(pos + 1, end - pos - 1).trimmed();
        }
        qsizetype end = pos;
        while (end < n && !isHtmlSpace(content[end]) && content[end] != ';')
            ++end;
        return content.mid(pos, end - pos);
    }
    return QByteArray();
}

// A meta tag's charset among the first bytes of the page, as browsers prescan them: comments and
// other tags are stepped over, and a meta tag counts with a charset attribute, or with a content
// naming a charset beside http-equiv="content-type".
QByteArray metaCharset(const QByteArray &page)
{
    const QByteArray b = page.left(kPrescanBytes);
    const qsizetype n = b.size();
    qsizetype pos = 0;
    while (pos < n) {
        if (startsAt(b, pos, "<!--")) {
            const qsizetype end = b.indexOf("-->", pos + 2);
            if (end < 0)
                return QByteArray();
            pos = end + 3;
        } else if (startsAt(b, pos, "<meta") && pos + 5 < n && (isHtmlSpace(b[pos + 5]) || b[pos + 5] == '/')) {
            pos += 6;
            QSet<QByteArray> seen;
            bool gotPragma = false;
            int needPragma = -1; // unknown, no, yes
            QByteArray charset;
            MetaAttribute attribute;
            while (nextAttribute(b, pos, attribute)) {
                if (seen.contains(attribute.name))
                    continue;
                seen.insert(attribute.name);
                if (attribute.name == "http-equiv") {
                    gotPragma = gotPragma || attribute.value == "content-type";
                } else if (attribute.name == "content" && charset.isEmpty()) {
                    charset = charsetInContent(attribute.value);
                    if (!charset.isEmpty())
                        needPragma = 1;
                } else if (attribute.name == "charset" && charset.isEmpty()) {
                    charset = attribute.value.trimmed();
                    needPragma = 0;
                }
            }
            if (needPragma >= 0 && (needPragma == 0 || gotPragma) && !charset.isEmpty())
                return charset;
        } else if (b[pos] == '<' && pos + 1 < n &&
                   (isAsciiAlpha(b[pos + 1]) || (b[pos + 1] == '/' && pos + 2 < n && isAsciiAlpha(b[pos + 2])))) {
            while (pos < n && !isHtmlSpace(b[pos]) && b[pos] != '>')
                ++pos;
            MetaAttribute attribute;
            while (nextAttribute(b, pos, attribute)) {
            }
        } else if (startsAt(b, pos, "<!") || startsAt(b, pos, "</") || startsAt(b, pos, "<?")) {
            const qsizetype end = b.indexOf('>', pos + 2);
            if (end < 0)
                return QByteArray();
            pos = end + 1;
        } else {
            ++pos;
        }
    }
    return QByteArray();
}

// The encoding an XML declaration at the start of the page names.
QByteArray xmlEncoding(const QByteArray &page)
{
    qsizetype start = 0;
    while (start < page.size() && start < kPrescanBytes && isHtmlSpace(page[start]))
        ++start;
    if (!startsAt(page, start, "<?xml"))
        return QByteArray();
    const qsizetype end = QByteArrayView(page).first(qMin(page.size(), kPrescanBytes)).indexOf("?>");
    if (end < start)
        return QByteArray();
    const QByteArray declaration = page.mid(start, end - start);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return QByteArray();
    qsizetype pos = at + 8;
    while (pos < declaration.size() && isHtmlSpace(declaration[pos]))
        ++pos;
    if (pos >= declaration.size() || declaration[pos] != '=')
        return QByteArray();
    return withoutQuotes(declaration.mid(pos + 1));
}

// Where a page names its charset: only the head can name UTF-16, since a meta tag or an XML
// declaration read from the bytes as ASCII stands in no UTF-16 page.
enum class Place { Head, Bytes };

// The ICU converter a label names as browsers read it, wider than ICU's of that name for some;
// empty for a charset browsers read as nothing. Nothing for a label no one knows (nor browsers,
// like UTF-7): the next place that names a charset decides.
std::optional<QByteArray> converterFor(const QByteArray &label, Place place)
{
    struct Family {
        const char *converter; // "": no charset to decode with; nullptr: no charset known
        std::initializer_list<const char *> labels;
    };
    static const Family families[] = {
        {"UTF-8", {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8"}},
        {"UTF-16LE", {"utf-16", "utf-16le", "unicode", "unicodefeff", "ucs-2", "csunicode", "iso-10646-ucs-2"}},
        {"UTF-16BE", {"utf-16be", "unicodefffe"}},
        {"windows-1252",
         {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100",
          "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252",
          "x-cp1252"}},
        {"GBK",
         {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk", "iso-ir-58", "x-gbk"}},
        {"windows-949",
         {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987", "ks_c_5601-1989", "ksc5601",
          "ksc_5601", "windows-949"}},
        {"windows-31j", {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j", "x-sjis"}},
        {"Big5-HKSCS", {"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"}},
        {"windows-1254",
         {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9", "iso_8859-9:1989",
          "l5", "latin5", "windows-1254", "x-cp1254"}},
        {"windows-874", {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"}},
        // Browsers read nothing of these but one replacement character, or a private-use character for
        // each high byte.
        {"",
         {"csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext", "iso-2022-kr", "replacement",
          "x-user-defined"}},
        {nullptr, {"utf-7", "unicode-1-1-utf-7", "csunicode11utf7"}},
    };
    for (const Family &family : families) {
        for (const char *name : family.labels) {
            if (label != name)
                continue;
            if (!family.converter)
                return std::nullopt;
            const QByteArray converter = family.converter;
            return converter.startsWith("UTF-16") && place == Place::Bytes ? QByteArrayLiteral("UTF-8") : converter;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter *known = ucnv_open(label.constData(), &status);
    ucnv_close(known);
    if (U_FAILURE(status) || !known)
        return std::nullopt;
    return label;
}

struct ConverterClose {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

// `bytes` in the charset ICU names `converter`; nothing when ICU knows none or the bytes are no text
// in it.
std::optional<QString> decodeIn(const char *converter, QByteArrayView bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, ConverterClose> reader(ucnv_open(converter, &status));
    if (U_FAILURE(status) || !reader)
        return std::nullopt;
    ucnv_setToUCallBack(reader.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    QString text(qMax<qsizetype>(bytes.size(), 16), Qt::Uninitialized);
    const char *source = bytes.data();
    const char *sourceEnd = source + bytes.size();
    qsizetype written = 0;
    for (;;) {
        auto *begin = reinterpret_cast<UChar *>(text.data());
        UChar *target = begin + written;
        ucnv_toUnicode(reader.get(), &target, begin + text.size(), &source, sourceEnd, nullptr, true, &status);
        written = target - begin;
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        status = U_ZERO_ERROR;
        text.resize(text.size() * 2);
    }
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(written);
    // A page of multi-byte characters takes far fewer characters than bytes: the room it did not use
    // is not held while it is read.
    if (written < text.capacity() / 2)
        text.squeeze();
    // The C1 controls stand in no text: a charset that makes them of a page's bytes is not its own.
    for (const QChar c : std::as_const(text)) {
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            return std::nullopt;
    }
    return text;
}

bool startsWithUtf16Mark(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

bool isUtf8Text(QByteArrayView bytes)
{
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    return beyondAscii && decodeIn("UTF-8", bytes).has_value();
}

// The converter for the charset the page declares ("UTF-8" for a UTF-8 byte-order mark), empty for
// one browsers read as nothing; nothing when it declares none it is known by, and for a page with a
// UTF-16 byte-order mark, which says its encoding itself.
std::optional<QByteArray> declaredConverter(const QByteArray &bytes, const QByteArray &contentType)
{
    if (startsWithUtf16Mark(bytes))
        return std::nullopt;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QByteArrayLiteral("UTF-8");
    const std::pair<QByteArray, Place> places[] = {{headCharset(contentType), Place::Head},
                                                   {metaCharset(bytes), Place::Bytes},
                                                   {xmlEncoding(bytes), Place::Bytes}};
    for (const auto &[label, place] : places) {
        if (label.trimmed().isEmpty())
            continue;
        if (std::optional<QByteArray> converter = converterFor(label.trimmed().toLower(), place))
            return converter;
    }
    return std::nullopt;
}

bool isUtf16Converter(const QByteArray &converter)
{
    return converter.startsWith("UTF-16");
}

// The converter the page is read with: the one it declares, but for UTF-16 bytes without a single
// zero byte, which no page of markup, blanks and line ends in UTF-16 is (a head that lies).
std::optional<QByteArray> readWith(const QByteArray &bytes, const QByteArray &contentType)
{
    std::optional<QByteArray> converter = declaredConverter(bytes, contentType);
    if (converter && isUtf16Converter(*converter) && !bytes.contains('\0'))
        return std::nullopt;
    return converter;
}

} // namespace

std::optional<QString> PageCharset::decode(const QByteArray &bytes, const QByteArray &contentType)
{
    const std::optional<QByteArray> converter = readWith(bytes, contentType);
    if (!converter || converter->isEmpty())
        return std::nullopt;
    // UTF-16 holds zero bytes in its characters: its text ends at the first zero character instead.
    const bool utf16 = isUtf16Converter(*converter);
    const qsizetype nul = utf16 ? -1 : bytes.indexOf('\0');
    QByteArrayView text = QByteArrayView(bytes).first(nul < 0 ? bytes.size() : nul);
    if (utf16 && text.size() % 2 != 0)
        text.chop(1);
    if (*converter != "UTF-8" && isUtf8Text(text))
        return std::nullopt;
    std::optional<QString> decoded = decodeIn(converter->constData(), text);
    if (const qsizetype end = decoded && utf16 ? decoded->indexOf(QChar(0)) : -1; end >= 0)
        decoded->truncate(end);
    return decoded;
}

bool PageCharset::isUtf16(const QByteArray &bytes, const QByteArray &contentType)
{
    if (startsWithUtf16Mark(bytes))
        return true;
    const std::optional<QByteArray> converter = readWith(bytes, contentType);
    return converter && isUtf16Converter(*converter);
}
