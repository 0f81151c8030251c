// SPDX-License-Identifier: MIT
// The road from the browser's context menu to the program: the menu entry in the registry, and the
// native-messaging manifests that let the browser extension start the capture host.
#pragma once

#include <QString>
#include <QStringList>

class _Scrivlet;

namespace bridge {

// The native-messaging host's name, as the extension addresses it.
inline constexpr const char* HostName = "org.scrivora.capture";
// The host executable beside the program. Its name must not contain the word the library looks
// for among running programs, or the host would always find itself.
inline constexpr const char* HostExecutable = "scrivora-capture-host";
// The extension's identity in Chromium-based browsers (from the key in its manifest) and in Firefox.
inline constexpr const char* ChromiumExtensionId = "jdmkoedghdbhbbfajmegbhidpaeenajo";
inline constexpr const char* FirefoxExtensionId = "capture@scrivora.org";

// Writes the context-menu entry "添加到" + caption under
// HKEY_CURRENT_USER\Software\Microsoft\Internet Explorer\MenuExt: the script page's path as the
// default value and "contexts" = 48 (selections and links). Results are not examined.
void RegisterBrowserMenu(_Scrivlet& lib, const QString& caption, const QString& appPath);

// Writes the host manifest for Chromium, Google Chrome and Firefox, pointing at `hostPath`.
// `configHome` is the user's configuration folder ($XDG_CONFIG_HOME or ~/.config), `home` the home
// folder (Firefox looks in ~/.mozilla). Returns the files it could not write.
QStringList WriteNativeHostManifests(const QString& hostPath, const QString& configHome, const QString& home);

// Both of the above for the running program: the host beside the executable, the user's folders.
void RegisterBrowserBridge(_Scrivlet& lib, const QString& caption, const QString& appPath);

} // namespace bridge
