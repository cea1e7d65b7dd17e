// Ids of the engine's modules, the results of engine calls, and the messages of the core
// and of the error channel.
#pragma once

namespace Tarvex {

// Module ids. No module of this client answers to MODULE_ERROR; messages to it fall back
// to the daily log (see GameCore::PostModuleMsg).
enum : int {
  MODULE_RESOURCE = 1001,
  MODULE_OBJECT = 1002,
  MODULE_PAINT = 1003,
  MODULE_MUSIC = 1004,
  MODULE_INPUT = 1005,
  MODULE_ERROR = 1010,
};

// Results of engine calls.
enum : int {
  TARVEX_RETURN_OK = 10000,
  TARVEX_RETURN_MODULE_CRASH = -99999,          // a module with that id is already loaded
  TARVEX_RETURN_MODULE_NOT_FOUND = -99998,      // no module has that id
  TARVEX_RETURN_MODULE_INITIAL_FAILD = -99997,  // the module's Init failed
};

// Messages to the core (target 0), handled at the end of a frame or at once when sent.
enum : unsigned {
  TVM_CORE_ENABLE = 1008,   // param1 module id: enable it; result the module or 0
  TVM_CORE_DISABLE = 1009,  // param1 module id: disable it; result the module or 0
  TVM_CORE_LOAD = 1010,     // param1 BaseModule*: load it disabled and guarded
  TVM_CORE_UNLOAD = 1011,   // param1 module id: unload it
};

// Messages of the error channel (target MODULE_ERROR).
enum : unsigned {
  TVM_ERR_MODULE_FAULT = 1002,    // param1 points to the module id (sent), or a new[] text (posted)
  TVM_ERR_MODULE_EXISTS = 1003,   // param1 points to the module id
  TVM_ERR_MODULE_INIT = 1004,     // param1 points to the module id
  TVM_ERR_QUEUE_DROPPED = 1005,   // param1 module id
};

}  // namespace Tarvex
