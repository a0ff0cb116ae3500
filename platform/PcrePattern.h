#pragma once

#include <QString>

#include <memory>

// A pattern compiled by PCRE2 (16-bit code units, UTF, JIT where the JIT gives what the
// interpreter gives), shared by every object that asks for the same pattern. A compiled pattern is
// read-only: searches on several threads may use it at once.
class PcrePattern
{
public:
    ~PcrePattern();
    PcrePattern(const PcrePattern &) = delete;
    PcrePattern &operator=(const PcrePattern &) = delete;

    // `pattern` is already in PCRE2's syntax. Compiled patterns are kept per thread for reuse.
    static std::shared_ptr<const PcrePattern> compile(const QString &pattern, bool ignoreCase);

    bool isValid() const { return m_code != nullptr; }
    int captureCount() const { return m_captures; }
    // The pcre2_code.
    void *code() const { return m_code; }
    // Whether the JIT runs it (else the interpreter).
    bool jit() const { return m_jit; }

private:
    PcrePattern() = default;

    void *m_code = nullptr;
    int m_captures = 0;
    bool m_jit = false;
};
