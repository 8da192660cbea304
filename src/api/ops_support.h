#pragma once

// Small pieces shared by the operation files; not part of the client's interface.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/api_client.h"
#include "model/mapping.h"

namespace api::ops {

using namespace NSMutableDictionary_APIClient_MyAdditions;
using nlohmann::json;

// Paged lists ask for 20 items a page unless told otherwise.
inline constexpr std::int32_t kPageRow = 20;

// The text an operation sends for an argument: a nil text as the empty text.
inline std::string text(const Text& value) { return value.value_or(""); }

inline std::string decimal(std::int64_t value) { return std::to_string(value); }

// The page size a caller asked for, or the default one for sizes below 1.
inline std::int32_t rowsOrDefault(std::int32_t pageRow) { return pageRow < 1 ? kPageRow : pageRow; }

// The texts joined by ",", with none after the last.
inline std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ',';
    out += texts[i];
  }
  return out;
}

// The models of a list member of the reply; nullopt when it is missing, null or not an array.
template <class T>
ListOf<T> listAt(const json& reply, std::string_view key) {
  return model::listFromJSON<T>(replyMember(reply, key));
}

// A model of an object member of the reply; nullptr when it is not an object.
template <class T>
std::shared_ptr<T> objectAt(const json& reply, std::string_view key) {
  return model::objectFromJSON<T>(replyMember(reply, key));
}

// A scalar member as text (a number as its decimal text); nullopt for null, objects and arrays.
inline std::optional<std::string> textAt(const json& object, std::string_view key) {
  return base::formText(replyMember(object, key));
}

// Photos travel as JPEG at this quality.
inline constexpr double kPhotoQuality = 0.7;

}  // namespace api::ops
