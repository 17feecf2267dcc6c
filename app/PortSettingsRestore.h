#pragma once

#include <QString>

class MSComm1;
class Prompts;

// RestorePortSettings, the last step of startup: the stored settings, flow
// control and echo flag onto the port component and the application.
// `pending` is a failure still pending from the earlier startup steps (empty
// when none). A warning box shows at the two tests the restore makes, and the
// restore stops there.
void RestorePortSettings(MSComm1& comm, bool& echo, Prompts& prompts, QString pending = QString());
