#pragma once
#include <string>
#include <vector>

#include "engine/store/SaveValue.h"

namespace danmu {

// A field's value in and out of the save store's typed values, for the tables of stored keys
// (the profile, the run save): one overload a field type. Reading a value of another type
// throws the store's StoreError.
namespace stored {

inline eng::SaveValue toValue(int v) { return eng::SaveValue(v); }
inline eng::SaveValue toValue(float v) { return eng::SaveValue(v); }
inline eng::SaveValue toValue(bool v) { return eng::SaveValue(v); }
inline eng::SaveValue toValue(const eng::DateTime& v) { return eng::SaveValue(v); }
inline eng::SaveValue toValue(const std::vector<int>& v) { return eng::SaveValue(v); }
inline eng::SaveValue toValue(const std::vector<std::string>& v) { return eng::SaveValue(v); }
inline eng::SaveValue toValue(const std::vector<std::vector<int>>& v) { return eng::SaveValue(v); }

inline void fromValue(const eng::SaveValue& s, int& v) { v = s.asInt(); }
inline void fromValue(const eng::SaveValue& s, float& v) { v = s.asFloat(); }
inline void fromValue(const eng::SaveValue& s, bool& v) { v = s.asBool(); }
inline void fromValue(const eng::SaveValue& s, eng::DateTime& v) { v = s.asDateTime(); }
inline void fromValue(const eng::SaveValue& s, std::vector<int>& v) { v = s.asIntArray(); }
inline void fromValue(const eng::SaveValue& s, std::vector<std::string>& v) { v = s.asStringArray(); }
inline void fromValue(const eng::SaveValue& s, std::vector<std::vector<int>>& v) { v = s.asIntArrayList(); }

}  // namespace stored

}  // namespace danmu
