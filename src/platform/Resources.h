#pragma once
// Pictures and sound clips by path. A path with an extension is relative to the asset folder
// ("art/panel.svg"); a path without one is a resource under the asset folder's Resources/
// ("Music/Classic/genel2" -> Resources/Music/Classic/genel2.wav, else .ogg; "Knowers/1" ->
// Resources/Knowers/1.svg). A missing resource yields nothing and one log line.
#include <filesystem>
#include <memory>
#include <string>

namespace zv {

struct Sprite {
    std::string name;            // as the scene or the code named it
    std::filesystem::path file;  // the resolved file
};
using SpriteRef = std::shared_ptr<const Sprite>;

struct AudioClip {
    std::string name;
    std::filesystem::path file;
    double duration = 0;  // seconds, read from the file's headers (0 when they cannot be read)
    // Decoded samples, owned by the audio backend that loaded them (nullptr until played, and
    // for a bed that streams).
    std::shared_ptr<void> backendData;
};
using ClipRef = std::shared_ptr<AudioClip>;

namespace Resources {

SpriteRef sprite(const std::string& path);
ClipRef clip(const std::string& path);
// Resolves PATH as described above, trying EXTENSIONS (with dot) for an extension-less path.
std::filesystem::path find(const std::string& path, std::initializer_list<const char*> extensions);
// True when PATH names something under the asset folder: relative, with no ".." component.
bool staysInsideAssets(const std::string& path);
// Forgets cached look-ups (tests that swap the asset folder).
void clearCache();

}  // namespace Resources
}  // namespace zv
