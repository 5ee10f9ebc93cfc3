#include "records/LRKChecked.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(Checked, EmptyValueThrowsItsErrorText)
{
    LRKChecked<double> tempo;
    EXPECT_FALSE(tempo.isValid());
    try
    {
        (void)tempo.get();
        FAIL() << "reading an empty value did not throw";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "LRKChecked: value not valid");
    }
}

TEST(Checked, AssignedValueIsValidUntilReset)
{
    LRKChecked<std::string> name("Init");
    EXPECT_TRUE(name.isValid());
    EXPECT_EQ(*name, "Init");
    name = std::string("Tape Echo");
    EXPECT_EQ(name->size(), 9u);
    name.reset();
    EXPECT_FALSE(name);
    EXPECT_THROW((void)*name, std::runtime_error);
}
