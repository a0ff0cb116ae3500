#pragma once

#include "platform/RegExp.h"
#include "webtext/LinkFinder.h"
#include "webtext/QuoteMarker.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Attributes of one article line.
struct LineAttr {
    qint32 pos = 0;  // offset of the line's display text in the whole display text (UTF-16 units)
    qint32 len = 0;  // length of the display text, line breaks included
    qint16 type = 0; // its LineType
    bool para = false;
};

// One article or web page as numbered lines, each with a display text (what the main window shows),
// a read text (what is spoken; a link's or mail line's target) and its attributes, and a current
// line that moves as the user listens. Lines are numbered from 1; line 0 exists and is empty, and a
// current line of 0 means "before the first line". A line number without a line answers "", type 0
// or no change.
class CMessageData
{
public:
    CMessageData();
    ~CMessageData();
    CMessageData(const CMessageData &) = delete;
    CMessageData &operator=(const CMessageData &) = delete;

    // Builds the lines from the title `header` and the body `message` (HTML when `is_html`);
    // `location_url` is the page's address, the base of the anchor jump and of relative links unless
    // the page names another (`link_base`, its base element's).
    // Returns 0 when built, 1 when built but cut at 65,535 bytes, -1 when nothing could be built.
    qint16 InitInstance(const QString &header, QString message, const QString &location_url, bool is_html,
                        const QString &link_base = QString());
    float Get_Progress() const;
    // Empties the model; the title, the body text, the English flag and the progress stay.
    void ExitInstance();
    bool Have_Message() const;
    qint32 Get_MessageCurrentNum() const;
    qint32 Get_MessageMaxNum() const;
    // Moves the current line by `Move` (to it when `absolute`), passing over blank lines and, while
    // Ctrl is held, over link lines, and returns what to speak: "サイカギョー" past the last line.
    QString Get_Message(qint32 Move, qint16 &line_type, bool absolute, bool linktext, bool hl_jump);
    // The text and kind Get_Message(1, line_type, false, linktext, false) would give, without moving
    // the current line (nor looking at Ctrl); "" and no kind past the last line.
    QString Peek_NextMessage(qint16 &line_type, bool linktext) const;
    // The text and kind a move to `line` would give, passing blank lines forward (back when
    // `backward`) as Get_Message does, without moving the current line (nor looking at Ctrl): past
    // the last line "サイカギョー", with `line_type` left as it was. `landed`, when given, receives
    // the line the move would land on.
    QString Peek_Message(qint32 line, bool backward, qint16 &line_type, bool linktext, qint32 *landed = nullptr) const;
    // A display text of nothing but line breaks, spaces and tabs: a blank line, which moves pass.
    static bool IsBlankText(const QString &text);
    // -1 means the current line and is replaced by its number.
    QString Get_OrgMessage(qint32 &idx) const;
    QString Get_ReadMessage(qint32 &idx) const;
    // The display texts of lines 1 to Get_MessageMaxNum() (line i at index i - 1), without CR LF.
    void Get_OrgMessages(QStringList &Item) const;
    // The whole display text; with `edit_view` each line's CR LF pairs become two trailing spaces
    // each and the line ends with one CR LF.
    QString Get_OrgMessagesText(bool edit_view) const;
    void Get_OrgMessagePos(qint32 &start, qint32 &Length, qint32 &idx) const;
    void Set_Index(qint32 idx);
    qint32 Get_Index() const;
    qint32 Get_CurrentLinePos() const;
    void Rewind_Index();
    qint16 Get_LineType(qint32 idx) const;
    // The nearest line after (before) the current one of the kind asked for; 0 when there is none.
    qint32 Get_NextLink(bool back_search) const;
    qint32 Get_NextParagraph(bool back_search) const;
    qint32 Get_NextHeadline(bool back_search);
    // With an empty text, the answer of the last test.
    bool IsEnglish(const QString &text);
    // The marked text of an HTML body; `location_url` is the base of relative links.
    QString Replace_HtmlTags(QString html, const QString &location_url);
    QString FindReplace_Link(const QString &str);
    // Makes the line before the anchor named by the URL's fragment current; returns the anchor's line.
    qint32 Jump_AnchorIndex(const QString &url);
    qint32 Get_LinkNum() const;

    // Snapshots for the browser's history. `latr` holds, for lines 1 to `line`, "len,type,para,pos"
    // (para as True or False); index 0 of each array belongs to line 0.
    void Get_(QStringList &dtext, QStringList &rtext, QStringList &latr, qint32 &line, qint32 &idx, qint32 &lnum) const;
    void Set_(const QStringList &dtext, const QStringList &rtext, const QStringList &latr, qint32 line, qint32 idx,
              qint32 lnum);

    // The read text of a display text that quotes with ">" or "＞"; the build uses it, and it reports
    // the build's progress line by line.
    QString Mark_Quotes(const QString &text);

private:
    qint32 Get_ByteLen(const QString &text) const;
    QString Remove_TitleLine(const QString &text);

    // The steps of a build (in CMessageDataBuild.cpp).
    QString replaceAll(const QString &text, const QString &pattern, const QString &replacement);
    bool matches(const QString &text, const QString &pattern);
    QString joinAdjacentMarks(const QString &text);
    QString splitSentences(const QString &text);
    static QString linesKept(const QString &text);
    void markLines(QString &display, QString &read);
    QString keepMarksWhole(QString &display, const QString &read, bool readIsCopy);
    // How a line went into the cap: whole, its head only (it ends the text), or not at all.
    enum class LineFit { Whole, Head, None };
    LineFit buildLine(qint32 i, qint64 &bytes, qint32 &quoteDepth, bool &linkSeen);
    void quoteKind(qint32 i, QString &r, qint32 &quoteDepth);
    void setProgress(float progress, bool report);

    QString dtext(qint64 idx) const;
    QString rtext(qint64 idx) const;
    LineAttr attr(qint64 idx) const;
    bool isLine(qint64 idx) const;
    // Where a move that first reaches line `target` lands: a blank line is passed over, onward when
    // `forward` or `hl_jump`; while `skipLinks` (Ctrl held) so is a link line, counted in `skipped`.
    // A walk stops at either end; past the last line it answers Get_MessageMaxNum() + 1.
    qint64 landing(qint64 target, bool forward, bool hl_jump, bool skipLinks, qint32 &skipped) const;
    // A line's text as it is said: its display text for anchors, and for links and the like when
    // `linktext` asks for the text they show.
    QString lineText(qint64 idx, bool linktext) const;
    RegExp &regex();
    // The lines of `text` between its line marks, as many as the cap can take; `cut` when more follow.
    static QStringList firstLines(const QString &text, bool &cut);
    void reportProgress();

    QStringList m_dtext;
    QStringList m_rtext;
    QList<LineAttr> m_latr;
    qint32 m_line = 0;
    qint32 m_idx = 0;
    qint32 m_lnum = 0;
    // Set by the build from text: the line the body begins on, the body as one text for the
    // fallback of a failed split, and the title.
    qint32 m_body_start = 0;
    QString m_org_text;
    QString m_header;
    bool m_is_html = false;
    bool m_english = false;
    float m_progress = 0.0f;
    std::unique_ptr<RegExp> m_regex;
    LinkFinder m_links;
    QuoteMarker m_quotes;
};
