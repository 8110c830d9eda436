#pragma once
// The captions of the box list tree beside the 3-D view: a node per packed
// vehicle, under it its loading steps, under each step the items it loads.
#include <cstdint>
#include <string>

#include "model/item_if.h"
#include "result/pack_result_element.h"

// An item colour is shown unless it is white or too near the tree's
// background (0x00BBGGRR) to read.
bool UseItemColour(std::uint32_t color, std::uint32_t background);
std::string BoxTreeVehicleCaption(const KESL::Q6D::PackResultElement& element);
// A step of one box, showing that box's item; number counts from 1.
std::string BoxTreeStepCaption(int number, const KESL::Q6D::IItem* item, std::uint32_t background);
// A step of several boxes; the plane text goes in as it is.
std::string BoxTreePlaneCaption(int number, const std::string& planeText);
std::string BoxTreeItemCaption(KESL::ULong count, const KESL::Q6D::IItem* item, std::uint32_t background);
