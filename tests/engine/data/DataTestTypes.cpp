/*
 * Registers the test components and assets so that scene data can name them, and lists the
 * DataTarget methods that bindings may call. DataSubTarget lists none of its own; its bindings
 * rely on those of its base type.
 */
#include "DataTestTypes.h"

SH_REGISTER_COMPONENT(datatest::DataTarget, .Method("Ping", &datatest::DataTarget::Ping)
                                                .Method("SetInt", &datatest::DataTarget::SetInt)
                                                .Method("SetFloat", &datatest::DataTarget::SetFloat)
                                                .Method("SetBool", &datatest::DataTarget::SetBool)
                                                .Method("SetName", &datatest::DataTarget::SetName));
SH_REGISTER_COMPONENT(datatest::DataSubTarget);
SH_REGISTER_COMPONENT(datatest::DataKitchen);
SH_REGISTER_COMPONENT(datatest::DataButton);
SH_REGISTER_COMPONENT(datatest::DataChecked);
SH_REGISTER_ASSET(datatest::DataSwatch);
SH_REGISTER_ASSET(datatest::DataTune);
