// What a long operation (a build, an extraction, a check of the data) tells
// whoever runs it, and how it is asked to stop. The window answers with its
// log, progress bar and Stop command; r3pak with stderr and signals.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "volume/R3PakVolume.h"

namespace zendrel {

struct OperationTotals {
    std::uint64_t Items = 0;  // steps of progress to come
    std::uint64_t Bytes = 0;  // content they carry
    std::uint64_t Files = 0;  // files an extraction writes, empty ones too
};

class OperationSink {
public:
    virtual ~OperationSink() = default;
    // Once, before the first step, when the operation knows its totals.
    virtual void Begin(const OperationTotals& totals) { static_cast<void>(totals); }
    // An entry as the operation reaches it: a build's records as written.
    virtual void Entry(const std::string& name) { static_cast<void>(name); }
    // A fault of one item, in UTF-8; the operation goes on.
    virtual void Message(TR3PakMessageKind kind, const std::string& text) = 0;
    // One step done, carrying Bytes of content.
    virtual void Advance(std::uint64_t bytes) { static_cast<void>(bytes); }
    // Polled between items; true ends the operation with OperationStopped.
    virtual bool StopRequested() { return false; }
};

// For operations whose caller wants no report.
class SilentSink : public OperationSink {
public:
    void Message(TR3PakMessageKind, const std::string&) override {}
};

// Ends an operation that was asked to stop. What was completed stays, and
// nothing half-written remains.
class OperationStopped : public std::runtime_error {
public:
    explicit OperationStopped(std::uint64_t done)
        : std::runtime_error("stopped after " + std::to_string(done) + " items"), Done(done) {}
    std::uint64_t Done;  // steps completed
};

// Counts the steps an operation made, for the report of a stop.
class StepCounter {
public:
    void Step() { ++done_; }
    std::uint64_t Done() const { return done_; }
    // Throws OperationStopped when Sink asks for it.
    void PollStop(OperationSink& sink) const {
        if (sink.StopRequested()) throw OperationStopped(done_);
    }

private:
    std::uint64_t done_ = 0;
};

}  // namespace zendrel
