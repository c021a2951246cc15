#include "engine/core/Object.h"

namespace engine {
namespace {
std::uint64_t next_id = 1;  // one-based so that zero can mean "no object"
}

Object::Object() : anchor_(std::make_shared<char>(0)), id_(next_id++) {}

Object::~Object() = default;

}  // namespace engine
