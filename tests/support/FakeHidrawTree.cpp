/*
 * Builds a directory tree that imitates sysfs and /dev under a chosen root, so that hidraw
 * discovery code can be pointed at it. Add creates a fresh USB device directory with bcdDevice, an
 * optional interface directory, and a HID directory holding hidraw/<name>, a device link back to
 * that HID directory, the report descriptor and a uevent. It then links the node from class/hidraw
 * and, if asked, makes a FIFO in /dev. Retarget moves a node under a renamed HID directory, and
 * Remove deletes its class link and /dev entry.
 */
#include "support/FakeHidrawTree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "support/TestEnvironment.h"

namespace ostrel::test {

namespace fs = std::filesystem;

namespace {

// Four lowercase hex digits followed by a newline, the way this tree writes its numeric
// attributes.
std::string Hex4(std::uint16_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x\n", v);
  return text;
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

}  // namespace

FakeHidrawTree::FakeHidrawTree() : FakeHidrawTree(TestRoot() / "fake") {}

FakeHidrawTree::FakeHidrawTree(fs::path root) : root_(std::move(root)) {
  fs::create_directories(Sys() / "class" / "hidraw");
  fs::create_directories(Dev());
}

void FakeHidrawTree::Add(const FakeHidrawNode& node, bool withDeviceFifo) {
  // The counter is static, so it is shared by every tree in the process and never reset. Each Add
  // gets its own 1-N device directory, and no two nodes share a parent.
  static int port = 0;
  const std::string usbDevice = "1-" + std::to_string(++port);
  fs::path parent = Sys() / "devices" / "usb1" / usbDevice;
  fs::create_directories(parent);
  Write(parent / "bcdDevice", Hex4(node.release));
  if (node.interfaceNumber >= 0) {
    // The interface directory is named like "1-N:1.I" under its device.
    parent /= usbDevice + ":1." + std::to_string(node.interfaceNumber);
    fs::create_directories(parent);
    char number[8];
    std::snprintf(number, sizeof number, "%02x\n", node.interfaceNumber);
    Write(parent / "bInterfaceNumber", number);
  }
  const fs::path hid = parent / node.hidName;
  fs::create_directories(hid / "hidraw" / node.name);
  // "../.." resolves from hidraw/<name>/device up to the HID directory, which is what Retarget
  // later finds through canonical().
  fs::create_directory_symlink("../..", hid / "hidraw" / node.name / "device");
  std::ofstream(hid / "report_descriptor", std::ios::binary)
      .write(reinterpret_cast<const char*>(node.descriptor.data()), std::streamsize(node.descriptor.size()));
  char id[64];
  // The bus is written as four uppercase hex digits, the vendor and product as eight each.
  std::snprintf(id, sizeof id, "HID_ID=%04X:%08X:%08X\n", node.bus, node.vendor, node.product);
  Write(hid / "uevent", std::string("DRIVER=hid-generic\n") + id + "HID_NAME=Tavix Test\nHID_UNIQ=\n");
  fs::create_directory_symlink(hid / "hidraw" / node.name, Sys() / "class" / "hidraw" / node.name);
  if (withDeviceFifo) {
    // mkfifo fails if the entry already exists. The ASSERT then ends Add and marks the test as
    // failed.
    ASSERT_EQ(mkfifo((Dev() / node.name).c_str(), 0600), 0);
  }
}

void FakeHidrawTree::Retarget(const std::string& name, const std::string& newHidName) {
  const fs::path link = Sys() / "class" / "hidraw" / name;
  const fs::path oldHid = fs::canonical(link / "device");
  const fs::path newHid = oldHid.parent_path() / newHidName;
  // Renaming the HID directory moves hidraw/<name> with it, so the old class link no longer points
  // anywhere valid and is recreated at the new place.
  fs::rename(oldHid, newHid);
  fs::remove(link);
  fs::create_directory_symlink(newHid / "hidraw" / name, link);
}

void FakeHidrawTree::Remove(const std::string& name) {
  fs::remove(Sys() / "class" / "hidraw" / name);
  // A node served through FUSE stays; the description is what tells.
  std::error_code ec;
  // The error_code overload keeps a missing /dev entry from throwing.
  fs::remove(Dev() / name, ec);
}

}  // namespace ostrel::test
