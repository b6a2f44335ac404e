// The spill file's CRC-32 over 1 MiB of samples' bytes: zlib's crc32_z, which the spill file
// computes with, beside the table-driven byte loop it computed with before (the yardstick, kept
// here). Each checks its sum against the other's on the same bytes, else the benchmark fails.
//
// Run: build-dir/bench/bench_zm_core_value_archive_checksum [--benchmark_repetitions=5]
// Figures and conclusions: docs/performance.md.

#include "bench/zm_bench_main.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kBytes = 1u << 20;

std::uint32_t ByteLoop(const unsigned char* data, std::size_t size)
{
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Zlib(const unsigned char* data, std::size_t size)
{
    return std::uint32_t(crc32_z(0, data, size));
}

const std::vector<unsigned char>& Payload()
{
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b(kBytes);
        std::mt19937 random(20240601);
        for (unsigned char& c : b)
            c = static_cast<unsigned char>(random());
        return b;
    }();
    return bytes;
}

template <std::uint32_t (*Sum)(const unsigned char*, std::size_t),
          std::uint32_t (*Other)(const unsigned char*, std::size_t)>
void BM_Checksum(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = Payload();
    std::uint32_t sum = 0;
    for (auto _ : state) {
        sum = Sum(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(sum);
    }
    zm_bench::Check(state, sum == Other(bytes.data(), bytes.size()),
                    "the two sums of the same bytes differ");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

BENCHMARK_TEMPLATE(BM_Checksum, Zlib, ByteLoop)
    ->Name("BM_SpillChecksum/zlib")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Checksum, ByteLoop, Zlib)
    ->Name("BM_SpillChecksum/byte_loop")
    ->Unit(benchmark::kMillisecond);

} // namespace

ZM_BENCHMARK_MAIN();
