#include "frame/IAppColor.h"

IAppColor::~IAppColor() = default;
