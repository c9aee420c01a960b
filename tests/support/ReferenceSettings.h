#pragma once
// A second, plainly written reading of the settings rules, kept apart from
// the plug-in's reader so that the two can be checked against each other.

#include <cstdint>
#include <string>

struct ReferenceSettings {
    std::string hoverKeyText;
    std::string throwKeyText;
    std::int32_t hoverKey;
    std::int32_t throwKey;
    float speedX;
    float speedY;
    float speedZ;
};

void referenceRead(const std::string& text, ReferenceSettings& settings);
