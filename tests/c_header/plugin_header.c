/* The plug-in's interface header as a C compiler sees it: this file fails to
 * build if a C++-only construct creeps into corvane_plugin.h. */
#include "corvane_plugin.h"

static int32_t CORVANE_STDCALL IgnoreProgress(int32_t progress, const char* caption) {
  (void)caption;
  return progress;
}

CorvaneRunTimeExecuteFn CorvanePluginHeaderEntry(void);
CorvaneRunTimeExecuteFn CorvanePluginHeaderEntry(void) {
  const CorvaneProgressProc progress = &IgnoreProgress;
  const uint32_t statuses[] = {CORVANE_STATUS_DONE,
                               CORVANE_STATUS_SETTINGS_REFUSED,
                               CORVANE_STATUS_SHELL_NOT_STARTED,
                               CORVANE_STATUS_INTERNAL_FAILURE,
                               CORVANE_STATUS_CHANGE_FAILED,
                               CORVANE_STATUS_NO_SUCH_RULE};
  (void)progress;
  (void)statuses;
  return &RunTimeExecute;
}

CorvaneReportFn CorvanePluginHeaderReport(void);
CorvaneReportFn CorvanePluginHeaderReport(void) {
  static const char log_variable[] = CORVANE_LOG_VARIABLE;
  (void)log_variable;
  return &CorvaneReport;
}

CorvaneRunTimeExecuteUtf8Fn CorvanePluginHeaderUtf8Entry(void);
CorvaneRunTimeExecuteUtf8Fn CorvanePluginHeaderUtf8Entry(void) { return &RunTimeExecuteUtf8; }
