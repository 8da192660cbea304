/*
 * Checks that namespaces outside template arguments are dropped and those inside are kept.
 */
#include "base/class_name.h"

#include <map>

#include <gtest/gtest.h>

namespace outer::inner {
struct Screen {};
template <class T>
struct Box {};
}  // namespace outer::inner

TEST(ClassName, DropsNamespacesButNotThoseInTemplateArguments) {
  EXPECT_EQ(base::unqualifiedClassName(typeid(outer::inner::Screen)), "Screen");
  EXPECT_EQ(base::unqualifiedClassName(typeid(outer::inner::Box<outer::inner::Screen>)),
            "Box<outer::inner::Screen>");
  // A type with no namespace comes back unchanged.
  EXPECT_EQ(base::unqualifiedClassName(typeid(int)), "int");
}
