#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/fields.h"
#include "base/money.h"
#include "model/fields.h"

// The JSON mapping of every model class, driven by its field list (model/fields.h).
//
// Reading is lenient, as the servers mix kinds freely: a number fills a text field with its plain
// decimal text ("42", "12.5"); a numeric text fills a number field and any other text gives 0; a
// boolean field takes true/false, 1/0 and "1"/"0". JSON null leaves a field empty, and so does a value
// of the wrong kind (an object or array for a scalar field, a scalar for a list field). An amount field
// (base::Amount) is not lenient: a price ("141.90", 141.9) becomes its cents once, here, and anything
// that is no amount ("abc", 1e300, -1, true) leaves it none, never 0.
namespace model {

template <class T>
std::shared_ptr<T> objectFromJSON(const nlohmann::json& json);

namespace detail {

void assign(std::optional<std::string>& out, const nlohmann::json& v);
void assign(int& out, const nlohmann::json& v);
void assign(double& out, const nlohmann::json& v);
void assign(bool& out, const nlohmann::json& v);
void assign(base::Amount& out, const nlohmann::json& v);

template <class M>
void assign(std::shared_ptr<M>& out, const nlohmann::json& v) {
  out = objectFromJSON<M>(v);
}

template <class M>
void assign(std::optional<Models<M>>& out, const nlohmann::json& v);

template <class T>
struct IsModelList : std::false_type {};
template <class M>
struct IsModelList<std::optional<Models<M>>> : std::true_type {};
template <class T>
struct IsModel : std::false_type {};
template <class M>
struct IsModel<std::shared_ptr<M>> : std::true_type {};

}  // namespace detail

// Fills the fields of `object` from the members of a JSON object; members not in the field list are
// ignored and fields without a member keep their value.
template <class T>
void fillFromJSON(T& object, const nlohmann::json& json) {
  if (!json.is_object()) return;
  T::fields(object, [&](const char*, auto& member, const char* key) {
    auto it = json.find(key);
    if (it != json.end()) detail::assign(member, *it);
  });
}

// A new model from a JSON object; nullptr when the value is not an object.
template <class T>
std::shared_ptr<T> objectFromJSON(const nlohmann::json& json) {
  if (!json.is_object()) return nullptr;
  auto object = std::make_shared<T>();
  fillFromJSON(*object, json);
  return object;
}

// Models from a JSON array, in order; elements that are not objects are skipped. nullopt when the
// value is not an array.
template <class T>
std::optional<Models<T>> listFromJSON(const nlohmann::json& json) {
  if (!json.is_array()) return std::nullopt;
  Models<T> list;
  list.reserve(json.size());
  for (const auto& element : json) {
    if (auto object = objectFromJSON<T>(element)) list.push_back(std::move(object));
  }
  return list;
}

template <class M>
void detail::assign(std::optional<Models<M>>& out, const nlohmann::json& v) {
  out = listFromJSON<M>(v);
}

// The request fields of a model, under the JSON keys: a nil text is left out, an empty text is sent,
// numbers are always sent (a boolean as 1 or 0), an amount as yuan with two places ("141.90") and not
// at all when it is none. Nested models are not request fields.
template <class T>
base::Fields toFields(const T& object) {
  base::Fields fields = base::Fields::object();
  T::fields(object, [&](const char*, const auto& member, const char* key) {
    using M = std::decay_t<decltype(member)>;
    if constexpr (std::is_same_v<M, std::optional<std::string>>) {
      if (member) fields[key] = *member;
    } else if constexpr (std::is_same_v<M, base::Amount>) {
      if (member) fields[key] = base::centsText(*member);
    } else if constexpr (std::is_same_v<M, bool>) {
      fields[key] = member ? 1 : 0;
    } else if constexpr (std::is_arithmetic_v<M>) {
      fields[key] = member;
    }
  });
  return fields;
}

// The whole model as a JSON object under its JSON keys (nil and an amount that is none become null, an
// amount is written "141.90"), nested models included; objectFromJSON reads it back to an equal model.
template <class T>
nlohmann::json toJSON(const T& object) {
  nlohmann::json json = nlohmann::json::object();
  T::fields(object, [&](const char*, const auto& member, const char* key) {
    using M = std::decay_t<decltype(member)>;
    auto& slot = json[key];
    if constexpr (std::is_same_v<M, std::optional<std::string>>) {
      if (member) slot = *member;
    } else if constexpr (std::is_same_v<M, base::Amount>) {
      if (member) slot = base::centsText(*member);
    } else if constexpr (detail::IsModel<M>::value) {
      if (member) slot = toJSON(*member);
    } else if constexpr (detail::IsModelList<M>::value) {
      if (member) {
        slot = nlohmann::json::array();
        for (const auto& element : *member) {
          if (element) slot.push_back(toJSON(*element));
        }
      }
    } else {
      slot = member;
    }
  });
  return json;
}

}  // namespace model
