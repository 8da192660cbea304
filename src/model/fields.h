#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every model class writes its field list once, and that list drives the JSON mapping, the request
// fields and the store's columns:
//
//   struct Address {
//     std::optional<std::string> iD, name;
//     bool is_default = false;
//     QUILL_FIELDS {
//       QUILL_FIELD_KEY(iD, "id");
//       QUILL_FIELD(name);
//       QUILL_FIELD_KEY(is_default, "default");
//     }
//   };
//
// QUILL_FIELDS declares `template <class Self, class Visit> static void fields(Self& self, Visit&& visit)`;
// Self is the class or its const form, and each entry calls visit(member name, member, JSON key).
// The macro takes the member itself, so the name it reports cannot drift from the member.

#define QUILL_FIELDS template <class Self, class Visit> static void fields(Self& self, Visit&& visit)
// A field whose JSON key and request field name are the member's own name.
#define QUILL_FIELD(member) visit(#member, self.member, #member)
// A field read from and sent under another key; its column keeps the member's name.
#define QUILL_FIELD_KEY(member, key) visit(#member, self.member, key)
// Names the store table of a stored class after the class itself (see store.h).
#define QUILL_TABLE(Class)                        \
  static constexpr std::string_view table = #Class; \
  using TableClass = Class

namespace model {

// Field kinds a model may hold: std::optional<std::string> (text; nullopt is nil), int, double, bool,
// base::Amount (money in cents; nullopt when the reply's value was no amount), std::shared_ptr<M> (a
// nested model) and std::optional<Models<M>> (a nested list; nullopt is nil).
template <class M>
using Models = std::vector<std::shared_ptr<M>>;

}  // namespace model
