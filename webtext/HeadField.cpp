#include "webtext/HeadField.h"

#include <algorithm>

namespace {

// A byte of a token, the only bytes a field's name holds.
bool isTokenByte(char c)
{
    static const QByteArray separators = "()<>@,;:\\\"/[]?={} \t";
    const auto b = static_cast<unsigned char>(c);
    return b > 0x20 && b < 0x7F && !separators.contains(c);
}

bool isControl(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && c != '\t') || b == 0x7F;
}

} // namespace

std::optional<HeadField> HeadField::read(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    HeadField field;
    field.name = line.left(colon);
    field.value = line.mid(colon + 1).trimmed();
    if (isFraming(field.name)) {
        // The value as it came: a control before or after it is trimmed away above, not by libcurl.
        const QByteArray raw = line.mid(colon + 1);
        field.doubtful = std::any_of(raw.begin(), raw.end(), isControl);
        return field;
    }
    // The name with what is no token around it taken off, as a looser reader would see it.
    qsizetype first = 0;
    qsizetype last = field.name.size();
    while (first < last && !isTokenByte(field.name.at(first)))
        ++first;
    while (last > first && !isTokenByte(field.name.at(last - 1)))
        --last;
    field.doubtful = (first > 0 || last < field.name.size()) && isFraming(field.name.mid(first, last - first));
    return field;
}

bool HeadField::isFraming(const QByteArray &name)
{
    return name.compare("Content-Length", Qt::CaseInsensitive) == 0 ||
           name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0 ||
           name.compare("Content-Range", Qt::CaseInsensitive) == 0;
}
