#pragma once
// Placeholder: the thread facility (created suspended, Terminate/Terminated,
// WaitFor, Synchronize, OnTerminate on the owner thread) is being written.
namespace orvalin {
class TThread {
public:
    virtual ~TThread() = default;
    bool Terminated() const { return false; }
protected:
    virtual void Execute() = 0;
};
} // namespace orvalin
