#include "platform/AnsiCodec.h"

#include "platform/IcuConverter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

namespace {

// ICU's standard callback silently drops default-ignorable characters (soft hyphen, zero-width
// space, BOM); CP932 turns every character it lacks into the substitute, so we always write it.
void writeSubstituteFromUnicode(const void *, UConverterFromUnicodeArgs *args, const UChar *, int32_t, UChar32,
                                UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    ucnv_cbFromUWriteSub(args, 0, err);
}

// Set when a byte read was no character: what was read is not all that the bytes held.
thread_local bool t_substituted = false;

void writeQuestionMarkToUnicode(const void *, UConverterToUnicodeArgs *args, const char *, int32_t,
                                UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    t_substituted = true;
    *err = U_ZERO_ERROR;
    static const UChar question = u'?';
    ucnv_cbToUWriteUChars(args, &question, 1, 0, err);
}

IcuConverter openCp932()
{
    UErrorCode err = U_ZERO_ERROR;
    IcuConverter conv(ucnv_open("windows-31j", &err));
    if (U_FAILURE(err))
        return nullptr;
    ucnv_setSubstChars(conv.get(), "?", 1, &err);
    ucnv_setFallback(conv.get(), true);
    ucnv_setFromUCallBack(conv.get(), writeSubstituteFromUnicode, nullptr, nullptr, nullptr, &err);
    ucnv_setToUCallBack(conv.get(), writeQuestionMarkToUnicode, nullptr, nullptr, nullptr, &err);
    return conv;
}

// One converter per thread: a converter keeps state between calls and is not thread-safe.
UConverter *cp932()
{
    thread_local IcuConverter conv = openCp932();
    ucnv_reset(conv.get());
    return conv.get();
}

} // namespace

QByteArray AnsiCodec::toAnsi(const QString &text)
{
    if (text.isEmpty())
        return {};
    UConverter *conv = cp932();
    if (!conv)
        return {};
    QByteArray out(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(conv)), Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv, out.data(), int32_t(out.size()),
                                      reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &err);
    if (U_FAILURE(err))
        return {};
    out.truncate(n);
    return out;
}

QString AnsiCodec::fromAnsi(const QByteArray &bytes)
{
    return fromAnsi(QByteArrayView(bytes), nullptr);
}

QString AnsiCodec::fromAnsi(QByteArrayView bytes, bool *substituted)
{
    t_substituted = false;
    if (substituted)
        *substituted = false;
    if (bytes.isEmpty())
        return {};
    UConverter *conv = cp932();
    // Every CP932 byte gives at most one UTF-16 unit.
    QString out(bytes.size() + 1, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = conv ? ucnv_toUChars(conv, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                                           bytes.constData(), int32_t(bytes.size()), &err)
                           : 0;
    if (!conv || U_FAILURE(err)) {
        if (substituted)
            *substituted = true;
        return {};
    }
    out.truncate(n);
    if (substituted)
        *substituted = t_substituted;
    return out;
}

qsizetype AnsiCodec::byteLength(const QString &text)
{
    return toAnsi(text).size();
}

QString AnsiCodec::reduce(const QString &text)
{
    return fromAnsi(toAnsi(text));
}
