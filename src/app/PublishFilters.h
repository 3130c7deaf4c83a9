#pragma once
// Makes a set of filters the shared ones of PublicVars, slot by slot.

struct FilterSet;

namespace PublicVars {

void PublishFilters(const FilterSet& set);

}  // namespace PublicVars
