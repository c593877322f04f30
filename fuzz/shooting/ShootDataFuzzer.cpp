// A gun file ("ShootData_<g>.Shoot") as it may be on disk or imported: the
// panel's bullets, the pattern and the image the mouse would get.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "macros/ShootDataFile.h"
#include "macros/ShootImage.h"
#include "macros/ShootPattern.h"
#include "platform/json/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Json::Value document = ostrel::JsonText::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                                       ostrel::JsonText::Comments::kKeep);
  const int events = ostrel::ShootDataFile::EventCount(document);
  if (events < 0 || events > ostrel::ShootDataFile::kEventsPerGun) std::abort();
  for (int b = 0; b < ostrel::ShootDataFile::kBulletCount; ++b) ostrel::ShootDataFile::ReadBullet(document, b);
  const ostrel::ShootPattern::Path path = ostrel::ShootPattern::FromDocument(document);
  // 30 bullets of at most 6 movements of at most 255 each.
  for (const ostrel::ShootPoint& p : path)
    if (p.x < -45900 || p.x > 45900 || p.y < -45900 || p.y > 45900) std::abort();
  const auto image = ostrel::ShootImage::Build({document, document, document, document});
  if (image.size() != 40u + 16u * static_cast<std::size_t>(events)) std::abort();
  // Saving a bullet into it keeps the layout.
  Json::Value copy = document;
  ostrel::ShootDataFile::WriteBullet(copy, 29, ostrel::ShootBullet{true, 300, false, 5, 70000});
  if (ostrel::ShootDataFile::EventCount(copy) != ostrel::ShootDataFile::kEventsPerGun) std::abort();
  return 0;
}
