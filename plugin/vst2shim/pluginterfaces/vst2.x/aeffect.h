#pragma once
#include "lrk_fst.h"
