#pragma once
// A fake sysfs and /dev for the hidraw source (HidPlatform::SetRootsForTesting
// or the program's OSTREL_HIDRAW_ROOT): /sys/devices/.../usb1/1-N/1-N:1.I/
// HID/hidraw/hidrawN, linked from /sys/class/hidraw/hidrawN, with its report
// descriptor, ids and numbers, and /dev/hidrawN as a FIFO (the test writes
// what the kernel would deliver).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel::test {

struct FakeHidrawNode {
  std::string name;     // hidrawN
  std::string hidName;  // BBBB:VVVV:PPPP.NNNN
  unsigned bus = 3;
  std::uint16_t vendor = 0, product = 0;
  int interfaceNumber = -1;  // no USB interface directory when negative
  std::uint16_t release = 0;
  std::vector<std::uint8_t> descriptor;
};

class FakeHidrawTree {
 public:
  // Under `root` (default: the test's own folder + "fake").
  FakeHidrawTree();
  explicit FakeHidrawTree(std::filesystem::path root);

  std::filesystem::path Root() const { return root_; }
  std::filesystem::path Sys() const { return root_ / "sys"; }
  std::filesystem::path Dev() const { return root_ / "dev"; }

  // The node's description, and its FIFO unless the test serves /dev/hidrawN
  // itself (a FuseHidrawNode mounted on Dev()).
  void Add(const FakeHidrawNode& node, bool withDeviceFifo = true);
  // The node now belongs to another HID device (a replug took the number).
  void Retarget(const std::string& name, const std::string& newHidName);
  void Remove(const std::string& name);

 private:
  std::filesystem::path root_;
};

}  // namespace ostrel::test
