/*
 * Holds one transfer chunk size for the whole process in an atomic; every value is accepted as
 * given.
 */
#include "transfer_chunk_size.h"

#include <atomic>

namespace kestrane {
namespace {

std::atomic<std::int32_t> g_transferChunkSize{kDefaultTransferChunkSize};

}  // namespace

int SetTransferChunkSize(std::int32_t size) {
    g_transferChunkSize.store(size);
    return 0;
}

int GetTransferChunkSize(std::int32_t& size) {
    size = g_transferChunkSize.load();
    return 0;
}

}  // namespace kestrane
