#pragma once
// The value-label highlighting option: a highlighted label is also boxed.

namespace MouseOverS {

inline bool HiLiteBorder = false;  // the setting "MouseOverS.HiLiteBorder"

}  // namespace MouseOverS
