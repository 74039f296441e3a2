#pragma once

// A runtime module driven by the frame loop (platform events, physics, rendering, audio). Its own
// header, so that a module can be one without including the loop.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void PollEvents() {}
    virtual void PhysicsStep(float) {}
    virtual void Render() {}
    virtual void EndFrame() {}
};
