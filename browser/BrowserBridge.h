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

// Why browsers must not be sent to the host at `hostPath`: empty when the host, its folder and every
// folder above are owned by `user` or root and writable by their owner only. Above the host's
// folder, a folder others may write with the sticky bit set (/tmp) passes, since nobody else can
// rename or replace what it holds. The host's own folder must be private to its owner, as the host
// loads the library beside it. Symbolic links are followed to what they name.
QString UnsafeHostReason(const QString& hostPath, uint user);

// The manifests for the host at `hostPath`, written only when UnsafeHostReason finds nothing. For a
// host that is not safe to start, manifests that point at it are removed. Returns the reason they
// were refused, a sentence for the user, or empty.
QString RegisterNativeHost(const QString& hostPath, const QString& configHome, const QString& home,
                           uint user);

// Both the menu entry and the manifests for the running program: the host beside the executable,
// the user's folders. Returns why the manifests were not written, or empty.
QString RegisterBrowserBridge(_Scrivlet& lib, const QString& caption, const QString& appPath);

} // namespace bridge
