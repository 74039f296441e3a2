#pragma once
// A component with everything its inline templates and callers reach through: the complete
// GameObject (GetComponent) and Transform (transform()).
#include "engine/scene/ComponentBase.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
