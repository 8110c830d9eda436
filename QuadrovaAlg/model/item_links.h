#pragma once
// What an item leads to: a typed item's type, a block's parts, and so on at
// any depth through any mix of them. The queries of items forward along
// these links, so a loop among them, or a chain too deep, must be refused
// where a link is set or read.
#include "model/item_type.h"

namespace KESL::Q6D {

// Links below one object followed this far at most, every kind counted.
inline constexpr int kMaxItemDepth = 256;

// Whether from is target or leads to it over links. A path longer than
// kMaxItemDepth links below from, or a loop met on the way, counts as leading
// to it: either would make the forwarded queries recurse too far.
bool LeadsTo(const IItemType* from, const Root* target);

// The most links along a chain below from, kMaxItemDepth + 1 for any
// chain longer than kMaxItemDepth or a loop. For a target nothing leads to
// (an object being built), LeadsTo answers whether this passes
// kMaxItemDepth; the heights objects keep spare the walk below them.
int LinkHeight(const IItemType* from);

}  // namespace KESL::Q6D
