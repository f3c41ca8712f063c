#pragma once
// The engine's run-long subsystems (frame timer, input record, renderer,
// sound manager) are made, owned and taken down by the assembly at the top
// of the program. Code in the layers below it reaches the one instance of
// such a subsystem through Service<T>, which the assembly installs when it
// makes the subsystem and clears when it takes it down, so no lower layer
// ever names the layer that assembles it. Before start-up and after shutdown
// get() is null: callers that can run then ask first.

template <class T>
class Service {
public:
    static T* get() { return instance_; }
    static void install(T* instance) { instance_ = instance; }

private:
    static inline T* instance_ = nullptr;
};
