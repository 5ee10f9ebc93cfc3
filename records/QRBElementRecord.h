#pragma once

#include "records/LRKChecked.h"
#include "records/QRBRecordColour.h"
#include "records/QRBRecordRect.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Static record of a visual element (a display or meter that is not a parameter). Its id is
// also the meter key under which the engine publishes the element's data.
struct QRBElementSpec
{
    int32_t id = 0;
    LRKChecked<int32_t> parameter;
    const char* name = "";
    const char* idText = "";
    const char* description = "";
    QRBSpecRect bounds;
    uint8_t meteringOnly = 0; // drawn only while metering is on
    QRBSpecColour colour;
    QRBSpecColour colourDark;
    uint8_t advancedPane = 0; // hidden while the advanced pane is closed
    int32_t pane = 0;
    std::string textValue;
    std::vector<int32_t> parameters;
    int32_t advancedGroup = -1;
    std::map<std::string, std::string> properties;
};
