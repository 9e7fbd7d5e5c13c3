# What differs from one distributor's build to the next; see src/core/build_settings.h.
option(TALLYDESK_IS_DEV "Development build: shows the work hub and allows the web inspector" OFF)
set(TALLYDESK_OPENROUTER_URL "https://openrouter.ai/api/v1" CACHE STRING "Base address of the OpenRouter API")
set(TALLYDESK_OAUTH_URL "https://auth.openai.com" CACHE STRING "OpenAI's authorisation server")
set(TALLYDESK_OAUTH_CLIENT_ID "" CACHE STRING "OAuth client id for the OpenAI account sign-in")
set(TALLYDESK_ACCOUNT_URL "https://chatgpt.com/backend-api/codex" CACHE STRING "Base address of the OpenAI account backend")
set(TALLYDESK_UPDATE_ENDPOINTS "" CACHE STRING "Addresses of latest.json, separated by semicolons")
set(TALLYDESK_UPDATE_PUBKEY "" CACHE STRING "The minisign public-key file that verifies updates, in base64")
set(TALLYDESK_ANALYTICS_HOST "https://us.i.posthog.com" CACHE STRING "PostHog ingestion host")
set(TALLYDESK_ANALYTICS_KEY "" CACHE STRING "PostHog project key")

configure_file(src/core/build_values.h.in generated/core/build_values.h @ONLY)
