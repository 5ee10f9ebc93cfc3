/*
 * Drives a signal through connecting, emitting and disconnecting, mostly by letting each slot
 * append a short string to a log and comparing the whole log afterwards. Recorder supplies most of
 * the slots: its name shows who was called and in what order, and the text after it shows which
 * arguments arrived. The single tests cover order, lifetimes, argument binding and conversion,
 * nested emission and allocations. The parameterised suite at the end changes the connections from
 * inside B's slot, then emits a second time, so it checks both what the running emission still
 * visits and what it leaves behind.
 */
#include "core/signals/QRBSignals.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using QRBSignals::ArgPlaceholder;
using QRBSignals::Connection;
using QRBSignals::Signal;
using QRBSignals::Trackable;

namespace
{
using Log = std::vector<std::string>;

// Keeps only the address of the log, so the log must outlive the recorder. The Trackable base is
// what lets a connection end when the recorder is destroyed.
struct Recorder : Trackable
{
    Recorder(Log& l, std::string n) : log(&l), name(std::move(n)) {}

    void onEvent() { log->push_back(name); }
    void onValue(int v) { log->push_back(name + std::to_string(v)); }
    // The colon keeps the two numbers apart: tag 5 with value 3 logs "5:3", which cannot be
    // mistaken for 53.
    void onTagged(int tag, unsigned v) { log->push_back(name + std::to_string(tag) + ":" + std::to_string(v)); }
    void onFlag(bool b) { log->push_back(name + (b ? "T" : "F")); }
    void onText(std::string s)
    {
        // Logged before the change below, so the entry shows the text as it arrived.
        log->push_back(name + s);
        s += "!"; // a receiver's own copy
    }
    void onOptional(std::optional<std::string> s) { log->push_back(name + s.value_or("none")); }
    // The parameter names follow the swapped order in which the placeholders deliver the values,
    // and the digits are logged without a separator.
    void onSecondOnly(unsigned second, unsigned first)
    {
        log->push_back(name + std::to_string(second) + std::to_string(first));
    }
    // Being const, this slot shows that connect also takes a pointer to a const member function.
    void onConst() const { log->push_back(name + "c"); }

    Log* log;
    std::string name;
    // Empty unless a test sets it; onAction tests for that, since calling an empty std::function
    // throws.
    std::function<void()> action; // what this receiver does from inside its slot
    void onAction()
    {
        // The entry is written first because the action may destroy this recorder. Nothing of the
        // object may be touched once the action has returned.
        log->push_back(name);
        if (action)
            action();
    }
};
} // namespace

TEST(Signal, EmittingANeverConnectedSignalDoesNothingAndAllocatesNothing)
{
    Signal<void(int, float)> signal;
    // Created after the signal, so only allocations made by the emission are counted.
    lrk::test::AllocationCounter counter;
    signal.emit(1, 2.0f);
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST(Signal, CallsReceiversInConnectionOrderAndKeepsOrderAcrossDisconnects)
{
    Log log;
    Recorder a(log, "A"), b(log, "B"), c(log, "C"), d(log, "D");
    Signal<void()> signal;
    signal.connect(&a, &Recorder::onEvent);
    // Only B's handle is kept. Dropping the handles of A and C does not end their connections, as
    // the emissions below show.
    auto cb = signal.connect(&b, &Recorder::onEvent);
    signal.connect(&c, &Recorder::onEvent);

    signal.emit();
    EXPECT_EQ(log, (Log{"A", "B", "C"}));

    log.clear();
    cb.disconnect();
    signal.emit();
    EXPECT_EQ(log, (Log{"A", "C"}));

    log.clear();
    // D joins at the end and does not take the place B left, which gives A, C, D.
    signal.connect(&d, &Recorder::onEvent);
    signal.emit();
    EXPECT_EQ(log, (Log{"A", "C", "D"}));
}

TEST(Signal, DisconnectingTwiceIsHarmless)
{
    Log log;
    Recorder a(log, "A");
    Signal<void()> signal;
    auto c = signal.connect(&a, &Recorder::onEvent);
    EXPECT_TRUE(c.isConnected());
    c.disconnect();
    // The second call meets a connection that has already ended and must leave everything as it
    // is.
    c.disconnect();
    EXPECT_FALSE(c.isConnected());
    signal.emit();
    EXPECT_TRUE(log.empty());
}

TEST(Signal, DestroyedReceiverIsRemovedFromEverySignal)
{
    Log log;
    Recorder a(log, "A");
    Signal<void()> first;
    Signal<void(int)> second;
    {
        // B is the last receiver of one signal and the first of the other, so its removal is tried
        // at both ends of a list.
        Recorder b(log, "B");
        first.connect(&a, &Recorder::onEvent);
        first.connect(&b, &Recorder::onEvent);
        second.connect(&b, &Recorder::onValue);
        second.connect(&a, &Recorder::onValue);
    }
    first.emit();
    second.emit(7);
    EXPECT_EQ(log, (Log{"A", "A7"}));
}

TEST(Signal, SignalDestroyedBeforeItsReceiversLeavesThemNothingToDo)
{
    Log log;
    auto a = std::make_unique<Recorder>(log, "A");
    // Declared outside the block so that it outlives the signal and can be asked about it
    // afterwards.
    Connection handle;
    {
        Signal<void()> signal;
        handle = signal.connect(a.get(), &Recorder::onEvent);
        EXPECT_TRUE(handle.isConnected());
    }
    EXPECT_FALSE(handle.isConnected());
    handle.disconnect();
    a.reset(); // its weak references have expired
    EXPECT_TRUE(log.empty());
}

TEST(Signal, ForwardsDropsAndBindsArguments)
{
    Log log;
    Recorder r(log, "R");
    Signal<void(unsigned, unsigned)> clicked;
    clicked.connect(&r, &Recorder::onEvent);                          // both dropped
    // Bound values fill the first parameters and the emission's arguments follow, so emit(3, 4)
    // calls onTagged(5, 3) and the 4 is dropped.
    clicked.connect(&r, &Recorder::onTagged, 5);                      // bound, first forwarded
    clicked.connect(&r, &Recorder::onTagged, 6, ArgPlaceholder<2>{}); // bound, second by placeholder
    // Placeholders count from 1. With emit(3, 4), number 2 delivers the 4 and number 1 the 3,
    // hence "R43".
    clicked.connect(&r, &Recorder::onSecondOnly, ArgPlaceholder<2>{}, ArgPlaceholder<1>{});
    clicked.connect(&r, &Recorder::onConst);

    Signal<void()> bare;
    // The bound value stays with the connection and serves each emission, so two emissions log
    // "RT" twice.
    bare.connect(&r, &Recorder::onFlag, true);

    clicked.emit(3, 4);
    bare.emit();
    bare.emit();
    EXPECT_EQ(log, (Log{"R", "R5:3", "R6:4", "R43", "Rc", "RT", "RT"}));
}

TEST(Signal, ByValueArgumentIsCopiedAfreshForEachReceiver)
{
    Log log;
    Recorder a(log, "A"), b(log, "B");
    Signal<void(std::string)> signal;
    signal.connect(&a, &Recorder::onText);
    signal.connect(&b, &Recorder::onText);
    signal.emit("x");
    // If both receivers worked on one string, the "!" added by A's slot would turn B's entry into
    // "Bx!".
    EXPECT_EQ(log, (Log{"Ax", "Bx"}));
}

TEST(Signal, ByReferenceArgumentsArePassedAsTheyAre)
{
    struct Adder : Trackable
    {
        void add(int& total) { total += 1; }
        // Stores the address, so the test can tell the caller's own string from an equal copy.
        void read(const std::string& s) { seen = &s; }
        const std::string* seen = nullptr;
    };
    Adder a, b;
    Signal<void(int&)> counted;
    counted.connect(&a, &Adder::add);
    counted.connect(&b, &Adder::add);
    int total = 0;
    // Each receiver adds 1 to the caller's variable, 0 to 1 to 2; had a copy been passed, total
    // would stay 0.
    counted.emit(total);
    EXPECT_EQ(total, 2);

    Signal<void(const std::string&)> named;
    named.connect(&a, &Adder::read);
    // A named string is needed here: a literal passed to emit would become a temporary whose
    // address the test could not compare.
    const std::string text = "preset";
    named.emit(text);
    EXPECT_EQ(a.seen, &text);
}

TEST(Signal, ArgumentConvertsToTheMembersParameterType)
{
    Log log;
    Recorder a(log, "A");
    Signal<void(std::string)> signal;
    // The signal carries a std::string while the slot takes an optional of one; "none" in the log
    // would mean the value was lost in the conversion.
    signal.connect(&a, &Recorder::onOptional);
    signal.emit("uuid");
    EXPECT_EQ(log, (Log{"Auuid"}));
}

TEST(Signal, InitialFunctionRunsFirstAndHasNoConnection)
{
    Log log;
    Recorder a(log, "A");
    Signal<void(int)> signal([&log](int v) { log.push_back("init" + std::to_string(v)); });
    signal.connect(&a, &Recorder::onValue);
    signal.emit(1);
    EXPECT_EQ(log, (Log{"init1", "A1"}));
    // The initial function ran as well, but only the connected receiver counts.
    EXPECT_EQ(signal.connectionCount(), 1u);
}

TEST(Signal, CallableConnectedWithAnOwnerEndsWithTheOwner)
{
    Log log;
    Signal<void(int)> signal;
    {
        // A lambda has no Trackable base, so the owner stands in for its lifetime. When the owner
        // leaves the block the connection ends, and emit(2) logs nothing.
        Trackable owner;
        signal.connect(owner, [&log](int v) { log.push_back(std::to_string(v)); });
        signal.emit(1);
    }
    signal.emit(2);
    EXPECT_EQ(log, (Log{"1"}));
}

TEST(Signal, ReEntrantEmissionCallsEveryReceiverAtEachLevel)
{
    Log log;
    Signal<void(int)> signal;
    Recorder a(log, "A"), b(log, "B");
    signal.connect(&a, &Recorder::onValue);
    signal.connect(b, [&](int depth) {
        log.push_back(depth == 0 ? "B0" : "B1");
        // Only the outer call emits again, which stops the recursion after one level. The nested
        // emission starts at A and finishes inside B's slot, so A1 and B1 follow B0.
        if (depth == 0)
            signal.emit(1);
    });
    signal.emit(0);
    EXPECT_EQ(log, (Log{"A0", "B0", "A1", "B1"}));
}

TEST(Signal, EmittingToConnectedMembersAllocatesNothing)
{
    Log log;
    // Reserved up front so that the slots' push_back calls do not allocate while the counter runs.
    log.reserve(16);
    Recorder a(log, "A"), b(log, "B");
    Signal<void(int, unsigned)> signal;
    signal.connect(&a, &Recorder::onEvent);
    signal.connect(&b, &Recorder::onEvent);
    // Starts after both connect calls, whose allocations are not part of what is checked.
    lrk::test::AllocationCounter counter;
    signal.emit(1, 2u);
    EXPECT_EQ(counter.allocations(), 0u);
    // Proves that both slots really ran, so the zero above does not come from an emission that
    // called nobody.
    EXPECT_EQ(log.size(), 2u);
}

// Receivers that change the signal from inside an emission. Run under AddressSanitizer, these
// prove that no emission steps onto a freed link.
namespace
{
// One scenario: a change made once during the first emission, and the logs expected from that
// emission and from the next.
struct ChangeDuringEmit
{
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // characters GoogleTest accepts there.
    const char* name;
    // Receivers A, B, C, D are connected in that order; this runs inside B's slot.
    std::function<void(std::vector<std::unique_ptr<Recorder>>&, std::vector<Connection>&, Signal<void()>&, Log&)>
        change;
    Log firstEmission;
    Log secondEmission;
};

class SignalChangedDuringEmission : public ::testing::TestWithParam<ChangeDuringEmit>
{};
} // namespace

TEST_P(SignalChangedDuringEmission, VisitsOnlyLiveLinks)
{
    const auto& param = GetParam();
    Log log;
    Signal<void()> signal;
    // Held by pointer so that a recorder keeps its address when the vector grows, and so that one
    // can be destroyed while the others stay.
    std::vector<std::unique_ptr<Recorder>> receivers;
    std::vector<Connection> connections;
    for (const char* n : {"A", "B", "C", "D"})
    {
        receivers.push_back(std::make_unique<Recorder>(log, n));
        connections.push_back(signal.connect(receivers.back().get(), &Recorder::onAction));
    }

    bool ran = false;
    receivers[1]->action = [&] {
        // The flag is set before the change runs. A change that emits again would otherwise
        // re-enter itself without end, and the second emission would repeat it.
        if (!std::exchange(ran, true))
            param.change(receivers, connections, signal, log);
    };

    signal.emit();
    EXPECT_EQ(log, param.firstEmission);
    log.clear();
    signal.emit();
    EXPECT_EQ(log, param.secondEmission);
}

INSTANTIATE_TEST_SUITE_P(Mends, SignalChangedDuringEmission,
                         ::testing::Values(ChangeDuringEmit{"SelfDisconnects",
                                                            [](auto&, auto& c, auto&, auto&) { c[1].disconnect(); },
                                                            {"A", "B", "C", "D"},
                                                            {"A", "C", "D"}},
                                           ChangeDuringEmit{"DisconnectsNext",
                                                            [](auto&, auto& c, auto&, auto&) { c[2].disconnect(); },
                                                            {"A", "B", "D"},
                                                            {"A", "B", "D"}},
                                           ChangeDuringEmit{"DisconnectsSelfThenNext",
                                                            [](auto&, auto& c, auto&, auto&) {
                                                                // Both the link being served and the one after it go
                                                                // away, yet the running emission still has to reach
                                                                // D.
                                                                c[1].disconnect();
                                                                c[2].disconnect();
                                                            },
                                                            {"A", "B", "D"},
                                                            {"A", "D"}},
                                           ChangeDuringEmit{"DisconnectsNextThenSelf",
                                                            [](auto&, auto& c, auto&, auto&) {
                                                                // The same two links end in the opposite order, with
                                                                // the same logs expected.
                                                                c[2].disconnect();
                                                                c[1].disconnect();
                                                            },
                                                            {"A", "B", "D"},
                                                            {"A", "D"}},
                                           ChangeDuringEmit{"DisconnectsAllOthers",
                                                            [](auto&, auto& c, auto&, auto&) {
                                                                // A has already been called, so ending it shows only
                                                                // in the second emission; C and D are cut off before
                                                                // their turn.
                                                                c[0].disconnect();
                                                                c[2].disconnect();
                                                                c[3].disconnect();
                                                            },
                                                            {"A", "B"},
                                                            {"B"}},
                                           ChangeDuringEmit{"DestroysItself",
                                                            [](auto& r, auto&, auto&, auto&) { r[1].reset(); },
                                                            {"A", "B", "C", "D"},
                                                            {"A", "C", "D"}},
                                           ChangeDuringEmit{"DestroysNextTwo",
                                                            [](auto& r, auto&, auto&, auto&) {
                                                                // Both receivers still to come vanish one after the
                                                                // other, so the emission must end after B.
                                                                r[2].reset();
                                                                r[3].reset();
                                                            },
                                                            {"A", "B"},
                                                            {"A", "B"}},
                                           ChangeDuringEmit{"ConnectsANewReceiver",
                                                            [](auto& r, auto& c, auto& s, auto& log) {
                                                                // E is connected while the emission is running and
                                                                // is expected to be called by that same emission, as
                                                                // well as by the next.
                                                                r.push_back(std::make_unique<Recorder>(log, "E"));
                                                                c.push_back(
                                                                    s.connect(r.back().get(), &Recorder::onAction));
                                                            },
                                                            {"A", "B", "C", "D", "E"},
                                                            {"A", "B", "C", "D", "E"}},
                                           ChangeDuringEmit{"EmitsAgainAfterDisconnectingNext",
                                                            [](auto&, auto& c, auto& s, auto&) {
                                                                c[2].disconnect();
                                                                // The nested emission logs A, B, D, as C is already
                                                                // gone. The outer one then resumes after B and logs
                                                                // the second D.
                                                                s.emit();
                                                            },
                                                            {"A", "B", "A", "B", "D", "D"},
                                                            {"A", "B", "D"}}),
                         [](const auto& info) { return std::string(info.param.name); });
