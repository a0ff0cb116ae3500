#include "platform/EngineMemory.h"

#include "platform/EngineStop.h"

#include <cstdlib>
#include <optional>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

// Each block the engine asks for follows this header, which keeps the blocks held in a list.
struct alignas(std::max_align_t) EngineMemory::Block {
    Block *previous;
    Block *next;
};

namespace {

// Only a call in the engine may be left by the jump: the signal is held off there alone.
class HeldOffInEngine
{
public:
    explicit HeldOffInEngine(const EngineStop &stop)
    {
        if (stop.inEngine())
            m_held.emplace();
    }

private:
    std::optional<EngineStop::HeldOff> m_held;
};

} // namespace

EngineMemory::EngineMemory(const EngineStop &stop) : m_stop(stop)
{
    m_context = pcre2_general_context_create(&EngineMemory::allocate, &EngineMemory::release, this);
}

EngineMemory::~EngineMemory()
{
    releaseAll();
}

void EngineMemory::releaseAll()
{
    while (Block *block = m_blocks) {
        m_blocks = block->next;
        std::free(block);
    }
    m_context = nullptr;
}

void *EngineMemory::allocate(std::size_t size, void *memory)
{
    auto *self = static_cast<EngineMemory *>(memory);
    const HeldOffInEngine held(self->m_stop);
    auto *block = static_cast<Block *>(std::malloc(sizeof(Block) + size));
    if (!block)
        return nullptr;
    block->previous = nullptr;
    block->next = self->m_blocks;
    if (self->m_blocks)
        self->m_blocks->previous = block;
    self->m_blocks = block;
    return block + 1;
}

void EngineMemory::release(void *pointer, void *memory)
{
    if (!pointer)
        return;
    auto *self = static_cast<EngineMemory *>(memory);
    const HeldOffInEngine held(self->m_stop);
    Block *block = static_cast<Block *>(pointer) - 1;
    if (block->previous)
        block->previous->next = block->next;
    else
        self->m_blocks = block->next;
    if (block->next)
        block->next->previous = block->previous;
    std::free(block);
}
