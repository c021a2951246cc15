#pragma once

// Sound for the components that play one, without a file.

#include <memory>
#include <string>

namespace engine {
class AudioClip;
}

namespace engine::test {

// A second of a quiet tone at the rate of the output that plays nothing, named `name`.
std::shared_ptr<AudioClip> QuietTone(const std::string& name);

}  // namespace engine::test
