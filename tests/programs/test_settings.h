#pragma once

/// Lays the JSON object in TALLYDESK_DRIVE_SETTINGS over the build settings.
void apply_test_settings();
