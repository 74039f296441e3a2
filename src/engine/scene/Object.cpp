/*
 * Numbers objects from 1 upward and gives each its own life token.
 */
#include "engine/scene/Object.h"

namespace {
uint64_t g_nextId = 1;
}

Object::Object() : id_(g_nextId++), life_(std::make_shared<char>(0)) {}
Object::~Object() = default;
