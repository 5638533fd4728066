// The level catalogue of the data center.
#include "engine/core/FileUtils.h"
#include "game/data/DataCenter.h"

void DataCenter::loadResources() {
    loadResourcesFromText(engine::FileUtils::getInstance()->getStringFromFile("resources.txt"));
}

void DataCenter::loadResourcesFromText(const std::string&) {}
