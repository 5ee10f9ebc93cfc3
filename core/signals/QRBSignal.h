#pragma once

#include "core/signals/QRBConnection.h"
#include "core/signals/QRBSignalLink.h"
#include "core/signals/QRBTrackable.h"

#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace QRBSignals
{

// Bound in place of a value, passes the signal's argument N (counted from 1) through.
template <std::size_t N>
struct ArgPlaceholder
{
    static_assert(N >= 1, "signal arguments are counted from 1");
};

namespace Lib
{

template <typename Result>
struct CollectorDefault
{};

template <typename Collector, typename Signature>
struct CollectorInvocation;

template <typename Signature, typename Collector>
class ProtoSignal;

template <typename T>
struct IsPlaceholder : std::false_type
{};

template <std::size_t N>
struct IsPlaceholder<ArgPlaceholder<N>> : std::true_type
{};

template <typename T>
struct MemberTraits;

template <typename R, typename C, typename... P>
struct MemberTraits<R (C::*)(P...)>
{
    static constexpr std::size_t arity = sizeof...(P);
};

template <typename R, typename C, typename... P>
struct MemberTraits<R (C::*)(P...) const>
{
    static constexpr std::size_t arity = sizeof...(P);
};

// The call object of a bound member: bound values (or placeholders) first, then as many of the
// signal's arguments as the member still takes; the rest are dropped.
template <typename Receiver, typename Member, typename... Bound>
struct BoundMember
{
    Receiver* receiver;
    Member member;
    std::tuple<Bound...> bound;

    template <typename... Args>
    void operator()(Args&&... args) const
    {
        constexpr std::size_t boundCount = sizeof...(Bound);
        constexpr std::size_t arity = MemberTraits<Member>::arity;
        static_assert(boundCount <= arity, "more bound values than the member takes");
        static_assert(arity - boundCount <= sizeof...(Args), "the member takes more arguments than the signal gives");

        auto signalArgs = std::forward_as_tuple(args...);
        call(signalArgs, std::make_index_sequence<boundCount>(), std::make_index_sequence<arity - boundCount>());
    }

private:
    template <typename Tuple, std::size_t... B, std::size_t... F>
    void call(Tuple& signalArgs, std::index_sequence<B...>, std::index_sequence<F...>) const
    {
        std::invoke(member, receiver, pick(std::get<B>(bound), signalArgs)..., std::get<F>(signalArgs)...);
    }

    template <typename Value, typename Tuple>
    static const Value& pick(const Value& value, Tuple&) noexcept
    {
        return value;
    }

    template <std::size_t N, typename Tuple>
    static auto& pick(const ArgPlaceholder<N>&, Tuple& signalArgs) noexcept
    {
        static_assert(N <= std::tuple_size_v<Tuple>, "placeholder beyond the signal's arguments");
        return std::get<N - 1>(signalArgs);
    }
};

template <typename... Args>
struct CollectorInvocation<CollectorDefault<void>, void(Args...)>
{
    // Results are never collected; arguments taken by value are copied afresh for each call.
    template <typename Function>
    static void invoke(const Function& function, const Args&... args)
    {
        function(args...);
    }
};

template <typename... Args, typename Collector>
class ProtoSignal<void(Args...), Collector>
{
public:
    using Function = std::function<void(Args...)>;
    using LinkType = Link<Function>;

    ProtoSignal() = default;

    explicit ProtoSignal(Function initial)
    {
        if (initial)
            ensureRing(std::move(initial));
    }

    ProtoSignal(const ProtoSignal&) = delete;
    ProtoSignal& operator=(const ProtoSignal&) = delete;

    ~ProtoSignal()
    {
        if (ring == nullptr)
            return;

        // Destroying a signal from one of its own receivers is not supported.
        assert(ring->referenceCount == 2 && "signal destroyed during its own emission");

        while (ring->next != ring && !ring->next->cut)
            ring->next->unlink();

        // The head's two references go together.
        LinkType* head = ring;
        ring = nullptr;
        head->referenceCount = 1;
        head->releaseReference();
    }

protected:
    // Creates the head link on first use: it carries the initial function (or none) and two
    // references, and stays until the signal dies.
    LinkType* ensureRing(Function initial = {})
    {
        if (ring == nullptr)
            ring = new LinkType(std::move(initial), 2);
        return ring;
    }

    void emitToRing(const Args&... args) const
    {
        LinkType* head = ring;
        if (head == nullptr)
            return;

        LinkType* link = head;
        link->addReference();
        do
        {
            if (link->isCallable())
                CollectorInvocation<Collector, void(Args...)>::invoke(link->function, args...);

            LinkType* next = link->next;
            next->addReference();
            link->releaseReference();
            link = next;
        } while (link != head);
        link->releaseReference();
    }

    LinkType* ring = nullptr;
};

} // namespace Lib

// Multicast signal: every connected function is called in connection order at each emission.
// Not synchronised: connect, disconnect, emit and destruction of one signal, and destruction of
// its receivers, happen on one thread at a time (the message thread unless stated otherwise).
//
// Receivers may connect, disconnect (themselves or others) and be destroyed from inside an
// emission; a link connected during an emission is called by that same emission. A receiver
// must not destroy the signal that is calling it.
template <typename Signature, typename Collector = Lib::CollectorDefault<void>>
class Signal;

template <typename... Args, typename Collector>
class Signal<void(Args...), Collector> final : public Lib::ProtoSignal<void(Args...), Collector>,
                                               public Lib::CollectorInvocation<Collector, void(Args...)>
{
    using Base = Lib::ProtoSignal<void(Args...), Collector>;

public:
    using Function = typename Base::Function;
    using LinkType = typename Base::LinkType;

    Signal() = default;

    // The initial function has no connection and is called first at every emission.
    explicit Signal(Function initial) : Base(std::move(initial)) {}

    virtual ~Signal()
    {
        // Cut every link first, so a connection a receiver may still hold sees no ring.
        for (auto& c : connections)
            c->disconnect();
        connections.clear();
    }

    // Connects receiver->member with optional bound values (ArgPlaceholder<N> among them passes
    // signal argument N). Allocates the link, the connection and its control block.
    template <typename Receiver, typename Member, typename... Bound>
    Connection connect(Receiver* receiver, Member member, Bound&&... bound)
    {
        static_assert(std::is_base_of_v<Trackable, Receiver>, "receivers derive from QRBSignals::Trackable");
        static_assert(std::is_member_function_pointer_v<Member>);

        Lib::BoundMember<Receiver, Member, std::decay_t<Bound>...> call{
            receiver, member, {std::forward<Bound>(bound)...}};
        return connectFunction(*receiver, Function(std::move(call)));
    }

    // Connects any callable whose lifetime is that of `owner`.
    template <typename Callable>
    Connection connect(Trackable& owner, Callable&& callable)
    {
        return connectFunction(owner, Function(std::forward<Callable>(callable)));
    }

    void emit(Args... args) const { this->emitToRing(args...); }

    // Cut connections stay in the list until the next connect prunes them.
    std::size_t connectionCount() const noexcept
    {
        std::size_t n = 0;
        for (auto& c : connections)
            n += c->isConnected() ? 1u : 0u;
        return n;
    }

private:
    Connection connectFunction(Trackable& owner, Function function)
    {
        LinkType* head = this->ensureRing();
        auto* link = new LinkType(std::move(function));
        link->insertBefore(head);

        // A control block of its own, so a receiver's weak reference never keeps the
        // connection's storage alive.
        std::shared_ptr<Lib::ConnectionBase> connection(new Lib::Connection<Function>(&this->ring, link));
        owner.track(connection);

        std::erase_if(connections, [](const auto& c) { return !c->isConnected(); });
        connections.push_back(connection);
        return Connection(connection);
    }

    std::vector<std::shared_ptr<Lib::ConnectionBase>> connections;
};

} // namespace QRBSignals
