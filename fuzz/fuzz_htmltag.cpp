// Scans fuzzer text for one of a few tag names, checks that the answers hang together, and for
// small texts that they equal the plain step-by-step scan.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "LiteralTagScanner.h"
#include "webtext/CHtmlTag2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Byte 0 both picks the name and goes to fuzzText as its third argument, so an empty input is
    // skipped.
    if (size < 1)
        return 0;
    static const char *const names[] = {"a", "li", "p", "br", "img", "b", "item", "dc:date"};
    // There are eight names, so every one can be picked; e.g. byte 0x0B gives 11 % 8 = 3, "br".
    const QString name = QString::fromLatin1(names[data[0] % 8]);
    const QString text = fuzzText(data + 1, size - 1, data[0]);
    // Positions are 1-based and may reach one past the text: a 10-character text gives end 11.
    const qint32 end = qint32(text.size()) + 1;

    CHtmlTag2 scanner;
    const qint32 count = scanner.Initialize(name, text);
    check(count == scanner.Get_Num(), "count");
    QStringList replacements;
    for (qint32 i = 1; i <= count; ++i) {
        std::array<qint32, 5> pos{};
        check(scanner.Get_Position(i, pos), "position of a valid element");
        // The opening tag starts at pos[1], strictly before pos[2], then pos[3] and pos[4] never
        // go back, and none passes end.
        check(pos[0] == 0 && pos[1] >= 1 && pos[1] < pos[2] && pos[2] <= pos[3] && pos[3] <= pos[4] && pos[4] <= end,
              "positions in order");
        check(!scanner.IsNoClose(i) || pos[3] == pos[2], "no end tag: position 3 is position 2");
        // The element's text cannot be longer than the span from pos[2] to pos[4].
        check(scanner.Get_Text(i).size() <= qsizetype(pos[4] - pos[2]), "text inside the element");
        for (qint32 t = 1; t <= scanner.Get_InlineTagNum(i); ++t)
            check(scanner.Get_InlineTagAll(i, t).startsWith(u'<'), "inline tag");
        // The lookup only has to run; its result is not checked.
        scanner.Get_Arg(i, QStringLiteral("href"));
        // One "#" per element, the list that Replace_Tags takes here and again below.
        replacements.append(QStringLiteral("#"));
    }
    scanner.Replace_Tags(replacements);
    QStringList area;
    // Get_NoTagArea returns the element count and fills the stretches around the elements; when
    // there are none, the list size goes unchecked.
    check(scanner.Get_NoTagArea(area) == count, "areas");
    check(count == 0 || area.size() == count + 1, "one area more than elements");
    // Index 0 and count + 1 lie outside the 1-based range and must give empty strings.
    check(scanner.Get_Text(0).isEmpty() && scanner.Get_Arg(count + 1, name).isEmpty(), "out of range");
    // Run only to see that it completes; its result is not checked.
    scanner.Convert_CDATA(text);

    // The reference scan is compared only on inputs up to 2048 bytes.
    if (size <= 2048) {
        literal::Scan ref;
        check(ref.initialize(name, text) == count, "count equals the plain scan");
        for (qint32 i = 1; i <= count; ++i) {
            const literal::Element &el = ref.elements.at(i - 1);
            std::array<qint32, 5> pos{};
            scanner.Get_Position(i, pos);
            // The reference's slot 0 is not compared; 0 is put there to match the scanner.
            check(pos == (std::array<qint32, 5>{0, el.pos[1], el.pos[2], el.pos[3], el.pos[4]}),
                  "positions equal the plain scan");
            check(scanner.IsNoClose(i) == el.no_close && scanner.Get_InlineTagNum(i) == el.inline_tags.size(),
                  "kind equals the plain scan");
            for (const literal::NameValue &arg : el.args) {
                // For an attribute name that repeats, the scanner must give the reference's first
                // value.
                const QString first = literal::firstArg(el, arg.first);
                check(scanner.Get_Arg(i, arg.first) == first, "attribute equals the plain scan");
            }
        }
        // Replace_Tags runs again on the same scanner, and its output must equal the reference's
        // replacement.
        check(scanner.Replace_Tags(replacements) == ref.replaceTags(replacements), "replacement equals the plain scan");

        // The same name as a pattern takes the regular-expression path.
        CHtmlTag2 pattern;
        check(pattern.Initialize("(?:" + name + ")", text) == count, "count equals the pattern path");
        for (qint32 i = 1; i <= count; ++i) {
            std::array<qint32, 5> a{};
            std::array<qint32, 5> b{};
            scanner.Get_Position(i, a);
            pattern.Get_Position(i, b);
            // Beyond position, text and inline count, each inline tag's name and whole text must
            // match too.
            check(a == b && scanner.Get_Text(i) == pattern.Get_Text(i) &&
                      scanner.Get_InlineTagNum(i) == pattern.Get_InlineTagNum(i),
                  "element equals the pattern path");
            for (qint32 t = 1; t <= scanner.Get_InlineTagNum(i); ++t)
                check(scanner.Get_InlineTagName(i, t) == pattern.Get_InlineTagName(i, t) &&
                          scanner.Get_InlineTagAll(i, t) == pattern.Get_InlineTagAll(i, t),
                      "inline tag equals the pattern path");
        }
    }
    return 0;
}
