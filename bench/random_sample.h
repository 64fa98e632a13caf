#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace vlm::bench {

// A file of random bytes in a private folder of its own under /tmp, removed with this object,
// so that no run leaves its sample behind. `path` is empty when it could not be made.
class RandomSample {
public:
    RandomSample(std::size_t size, std::uint64_t seed) {
        char pattern[] = "/tmp/vlm-bench-sample-XXXXXX";
        if (!::mkdtemp(pattern)) return;
        folder_ = pattern;
        std::string data(size, '\0');
        std::mt19937_64 random(seed);
        for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
            auto word = random();
            std::memcpy(&data[i], &word, 8);
        }
        std::string file = folder_ + "/sample.bin";
        std::ofstream out(file, std::ios::binary);
        if (out.write(data.data(), static_cast<std::streamsize>(data.size())) && out.flush()) path = file;
    }
    ~RandomSample() {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    RandomSample(const RandomSample&) = delete;
    RandomSample& operator=(const RandomSample&) = delete;

    std::string path;

private:
    std::string folder_;
};

}  // namespace vlm::bench
