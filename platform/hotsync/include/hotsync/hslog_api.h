/* The HotSync log (HsLog20.so).
 *
 * Each entry is one text line: "<activity>\t<local time YYYY-MM-DD HH:MM:SS
 * when timestamp is not 0, else empty>\t<text>\n", with '\\', LF, CR and TAB
 * of the text written as "\\\\", "\\n", "\\r" and "\\t", so one entry is one
 * line and its text can be recovered exactly.
 */
#ifndef HOTSYNC_HSLOG_API_H
#define HOTSYNC_HSLOG_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef HOTSYNC_EXPORT
#define HOTSYNC_EXPORT __attribute__((visibility("default")))
#endif

/* Appends one entry with a single write; a null text counts as "". Returns 0. */
HOTSYNC_EXPORT int32_t LogAddEntry(const char* text, int32_t activity, int32_t timestamp);

/* For the host: entries go to the file at path (created 0600, appended to)
 * until HsLog_Detach; without a file they go to stderr. 0 or an errno. */
HOTSYNC_EXPORT int32_t HsLog_Attach(const char* path);
HOTSYNC_EXPORT void HsLog_Detach(void);

#ifdef __cplusplus
}
#endif

#endif /* HOTSYNC_HSLOG_API_H */
