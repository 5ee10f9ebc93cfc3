/*
 * Turns the link fields of the parameter records into pointers between parameter objects, in
 * passes whose order matters. The first two fill the drivers' target maps and set link kinds, the
 * third mirrors those maps into the targets' source maps, and the last lets the targets take up
 * their drivers' present state.
 */
#include "core/parameters/QRBParameterLinks.h"

#include "core/parameters/QRBAudioParameter.h"
#include "product/tables/LRK0047Params.h"

#include <stdexcept>

namespace
{
// The index stays signed so that a negative one is refused before the cast could turn it into a
// huge position; a null slot throws as well.
QRBAudioParameter& parameterAt(std::span<QRBAudioParameter* const> parameters, long long i)
{
    if (i < 0 || static_cast<unsigned long long>(i) >= parameters.size() ||
        parameters[static_cast<std::size_t>(i)] == nullptr)
        throw std::out_of_range("wireParameterLinks: parameter index is out of range");
    return *parameters[static_cast<std::size_t>(i)];
}
} // namespace

void wireParameterLinks(std::span<QRBAudioParameter* const> parameters)
{
    for (std::size_t j = 0; j < parameters.size(); ++j)
    {
        auto& p = parameterAt(parameters, static_cast<long long>(j));
        const auto& spec = p.getSpec();

        if (!spec.linkPairs.empty())
        {
            p.setLinkKind(QRBMetaParameter::linkSwitch);
            // Followers stay active only while the switch stands at exactly 0.
            const bool switchOff = p.getValue() == 0.0f;
            for (const auto& [leader, followers] : spec.linkPairs)
            {
                auto& leaderParameter = parameterAt(parameters, leader);
                for (auto t : followers)
                {
                    auto& follower = parameterAt(parameters, t);
                    leaderParameter.addTarget(follower);
                    follower.setActive(switchOff);
                }
            }
        }
        else if (spec.linkSource.switchIndex.isValid())
        {
            p.setLinkKind(QRBMetaParameter::linkedValueSource);
            auto& partner = parameterAt(parameters, spec.linkSource.switchIndex.get());
            for (auto t : spec.linkSource.followers)
                partner.addTarget(parameterAt(parameters, t));
        }
    }

    for (std::size_t j = 0; j < parameters.size(); ++j)
    {
        // Needs no check, because the first pass has already thrown for a null slot.
        auto& p = *parameters[j];
        if (p.getSpec().metaTargets.empty())
            continue;
        // Replaces a kind set in the first pass, so engineDriven wins when a record has both.
        p.setLinkKind(QRBMetaParameter::engineDriven);
        for (auto t : p.getSpec().metaTargets)
            p.addTarget(parameterAt(parameters, t));
    }

    for (auto* p : parameters)
        for (auto& [t, target] : p->getTargets())
            target->addSource(*p);

    // Waits until the maps are mirrored, so no target is updated with only part of its sources.
    for (auto* p : parameters)
        for (auto& [t, target] : p->getTargets())
            target->applyLinkedUpdate(p->getIndex());
}
