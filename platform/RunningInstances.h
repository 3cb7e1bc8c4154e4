#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

// The running instances of an in-process component, oldest first: what "attach to a running
// instance" finds. The program holds the only strong references; an instance it lets go of has
// ended, as a desktop program does when its last window closes, and so has one whose Running()
// turned false.
template <typename Instance>
class RunningInstances
{
public:
    static void Add(const std::shared_ptr<Instance>& instance)
    {
        ForgetEnded();
        list().push_back(instance);
    }

    // The most recently added instance that still runs, or null.
    static std::shared_ptr<Instance> Latest()
    {
        ForgetEnded();
        const auto& instances = list();
        for (auto it = instances.rbegin(); it != instances.rend(); ++it) {
            if (auto instance = it->lock())
                return instance;
        }
        return nullptr;
    }

    static void ForgetEnded()
    {
        auto& instances = list();
        instances.erase(std::remove_if(instances.begin(), instances.end(),
                                       [](const std::weak_ptr<Instance>& weak) {
                                           const auto instance = weak.lock();
                                           return !instance || !instance->Running();
                                       }),
                        instances.end());
    }

private:
    static std::vector<std::weak_ptr<Instance>>& list()
    {
        static std::vector<std::weak_ptr<Instance>> instances;
        return instances;
    }
};

} // namespace platform
