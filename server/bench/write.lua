-- wrk script: every request registers a new record under its own nick with its own secret, as
-- many players registering at once would. Each wrk thread numbers its nicks apart.
local counter = 0
local prefix = ""

function setup(thread)
  thread:set("prefix", "w" .. tostring(math.random(1, 1e9)) .. "-")
end

function request()
  counter = counter + 1
  local nick = prefix .. counter
  local body = string.format('{"username":"%s","resim":%d,"frame":%d,"score":%d}', nick, counter % 26, counter % 4, counter % 100000)
  local secret = string.format("%064x", counter) .. prefix
  return wrk.format("PATCH", "/leaderboard/" .. nick .. ".json",
    { ["Authorization"] = "Bearer " .. secret:gsub("[^%w]", "x"), ["Content-Type"] = "application/json" }, body)
end
