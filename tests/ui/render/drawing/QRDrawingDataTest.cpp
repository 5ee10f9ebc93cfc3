/*
 * Checks who keeps the parsed drawing document alive and how callers come to share it. The access
 * functions return shared pointers, and the tests watch with weak pointers that the object goes
 * when its last holder does. A holder of its own is used to make several threads race for the
 * first parse.
 */
#include "ui/render/drawing/QRDrawingData.h"

#include "ui/render/QRBLayoutComponent.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace
{
TEST(DrawingDocument, LivesWhileHeldAndIsParsedAgainAfterItsLastHolderLetsGo)
{
    auto document = getCurrentDrawingJson();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->load()->is_object());
    EXPECT_EQ(getCurrentDrawingJson(), document);

    const std::weak_ptr<QRDrawingJSON> gone = document;
    // A deep copy, taken before the document is let go, to compare with the next parse.
    const nlohmann::json parsed = *document->load();
    document.reset();
    // Fails if anything else in the process still holds the document, the function's own cache
    // included.
    EXPECT_TRUE(gone.expired());

    const auto again = getCurrentDrawingJson();
    ASSERT_NE(again, nullptr);
    // Compared by content: the new object may happen to get the old one's address, so a pointer
    // check would prove nothing.
    EXPECT_EQ(*again->load(), parsed);
}

// Eight threads ask a holder that has no document yet, all at the same moment: one parses, and
// every thread gets that one.
TEST(DrawingDocument, ThreadsAskingAtOnceShareTheOneTheFirstParses)
{
    QRBSharedHolder<QRDrawingJSON> holder;
    constexpr int threadCount = 8;
    // Sized up front, so each thread writes to its own element and the vector never moves them.
    std::vector<std::shared_ptr<QRDrawingJSON>> seen(threadCount);
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot, &start, &holder] {
            // Blocks until all eight threads have arrived, so that their calls overlap as far as
            // possible.
            start.arrive_and_wait();
            slot = getSharedDrawingJson(holder);
        });
    // Joined before the slots are read, and before the latch and holder go out of scope.
    for (auto& thread : threads)
        thread.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_TRUE(seen[0]->load()->is_object());
    for (const auto& document : seen)
        EXPECT_EQ(document, seen[0]);
}

TEST(DrawingData, PanelsShareOneThatHoldsTheDocumentAndGoesWithTheLastPanel)
{
    std::weak_ptr<QRDrawingData> gone;
    {
        QRBLayoutComponent main(0, 0, 0, QRBLayoutComponent::documentBuilders());
        QRBLayoutComponent advanced(0, 0, 1, QRBLayoutComponent::documentBuilders());
        const auto data = getSharedDrawingData();
        EXPECT_EQ(getSharedDrawingData(), data);
        EXPECT_EQ(data->document, getCurrentDrawingJson());
        // The two panels and the local pointer; the temporaries of the checks above are already
        // gone.
        EXPECT_EQ(data.use_count(), 3) << "both panels hold it";
        gone = data;
    }
    EXPECT_TRUE(gone.expired());
}
} // namespace
