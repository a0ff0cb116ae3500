#pragma once

#include <unicode/ucnv.h>

#include <memory>

// An ICU converter that closes itself.
struct IcuConverterCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using IcuConverter = std::unique_ptr<UConverter, IcuConverterCloser>;
