#pragma once

#include <cstddef>

class EngineStop;

// The memory of one search whose calls of the engine may be ended by EngineStop's jump. Within a call
// the engine allocates and frees through it with the signal held off, so no block is ever half
// handed over, and it knows every block still held: a search left by the jump cannot free its match
// data, whose own pointers may be half updated, so what it held is freed here instead and nothing is
// lost, page after page.
class EngineMemory
{
public:
    // For searches whose calls run under `stop`, on its thread.
    explicit EngineMemory(const EngineStop &stop);
    // Frees every block still held.
    ~EngineMemory();
    EngineMemory(const EngineMemory &) = delete;
    EngineMemory &operator=(const EngineMemory &) = delete;

    // A pcre2_general_context that allocates here: match data and contexts made with it are freed
    // with their own functions as usual, or all at once by releaseAll(). Null when it could not be
    // made.
    void *context() const { return m_context; }
    // Frees every block still held, the context among them: after a jump, when nothing made with
    // the context may be used again.
    void releaseAll();

private:
    struct Block;
    static void *allocate(std::size_t size, void *memory);
    static void release(void *pointer, void *memory);

    const EngineStop &m_stop;
    Block *m_blocks = nullptr;
    void *m_context = nullptr;
};
