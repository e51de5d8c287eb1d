// All of the DOS services in one include.
#pragma once

#include "platform/dos/breaks.h"
#include "platform/dos/console.h"
#include "platform/dos/criterr.h"
#include "platform/dos/devices.h"
#include "platform/dos/environment.h"
#include "platform/dos/errors.h"
#include "platform/dos/exec.h"
#include "platform/dos/files.h"
#include "platform/dos/memory.h"
#include "platform/dos/names.h"
#include "platform/dos/overwrite.h"
#include "platform/dos/program.h"
#include "platform/dos/streams.h"
