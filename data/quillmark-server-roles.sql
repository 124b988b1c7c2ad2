-- Quillmark on a PostgreSQL server: the schema that holds one team's data
-- folder, and three group roles for the team's members.
--
--   psql -v schema=sales -v team=sales_team -f quillmark-server-roles.sql DATABASE
--
-- Run it as a role that may create schemas and roles (a superuser, or one
-- with CREATEROLE and CREATE on the database). Running it again changes
-- nothing that is in place. Optional: -v owner=ROLE makes ROLE the schema's
-- owner (default: the role running this script).
--
-- What it makes:
--   schema <schema>   owned by the owner. The owner makes the tables with
--                     "quillmark-server create FOLDER" (or "push") from a
--                     data folder whose quillmark-server.conf names this
--                     database and schema. create also gives the
--                     opportunity table its history and its owners, and
--                     takes every direct write on the store's bookkeeping
--                     from the members: only the store's own functions,
--                     run as the owner, write it. After an upgrade from an
--                     earlier release the owner runs create once more.
--   <team>_read       may browse, print and export, and change nothing:
--                     USAGE on the schema and SELECT on its tables, those
--                     there now and those the owner makes later.
--   <team>_write      the members: may also save, delete and import
--                     (INSERT, UPDATE and DELETE on the record tables).
--   <team>_manage     the managers: members who, in an owned folder, see
--                     and change every opportunity and may hand one to
--                     another member.
-- All three are group roles (NOLOGIN): grant them to the login roles,
--   GRANT sales_team_write TO alice;
--   GRANT sales_team_manage TO maria;
--   GRANT sales_team_read TO finance;
-- A folder is shared (every member sees and changes every opportunity) until
-- the owner makes it owned, naming the team once:
--   quillmark-server sharing FOLDER owned --team sales_team
-- Then each member sees and changes only the opportunities they own (those
-- they made, or were handed). PostgreSQL's row-level security holds them to
-- it, whatever they run, psql included.
-- Every open window waits for its colleagues' saves with LISTEN, which
-- needs no right of its own in PostgreSQL. Passwords are no business of
-- this script: set them with \password, or better use certificates or Kerberos.

\set ON_ERROR_STOP on

\if :{?schema}
\else
\warn 'Name the schema: psql -v schema=NAME -v team=NAME -f quillmark-server-roles.sql'
DO $$ BEGIN RAISE EXCEPTION 'the variable schema is not set'; END $$;
\endif
\if :{?team}
\else
\warn 'Name the team: psql -v schema=NAME -v team=NAME -f quillmark-server-roles.sql'
DO $$ BEGIN RAISE EXCEPTION 'the variable team is not set'; END $$;
\endif
\if :{?owner}
\else
SELECT current_user AS owner \gset
\endif
\set read_role :team _read
\set write_role :team _write
\set manage_role :team _manage
SELECT current_database() AS database \gset

BEGIN;
-- Grants on the database change one catalog row: two administrators (or
-- two runs of this script) at once would fail with "tuple concurrently
-- updated". They take turns.
SELECT pg_advisory_xact_lock(hashtext('quillmark-server-roles')) AS turn \gset

SELECT NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'read_role') AS make_read,
       NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'write_role') AS make_write,
       NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'manage_role') AS make_manage \gset
\if :make_read
CREATE ROLE :"read_role" NOLOGIN;
\endif
\if :make_write
CREATE ROLE :"write_role" NOLOGIN;
\endif
\if :make_manage
CREATE ROLE :"manage_role" NOLOGIN;
\endif
-- A manager is a member who may do more.
GRANT :"write_role" TO :"manage_role";

CREATE SCHEMA IF NOT EXISTS :"schema" AUTHORIZATION :"owner";

-- Reaching the database at all (PUBLIC has it unless an administrator took it away).
GRANT CONNECT ON DATABASE :"database" TO :"read_role", :"write_role", :"manage_role";
GRANT USAGE ON SCHEMA :"schema" TO :"read_role", :"write_role", :"manage_role";

-- Reading: the tables there now and every one the owner makes later (and
-- the sequences, whose state tells a reader that something was written).
GRANT SELECT ON ALL TABLES IN SCHEMA :"schema" TO :"read_role";
GRANT SELECT ON ALL SEQUENCES IN SCHEMA :"schema" TO :"read_role";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner" IN SCHEMA :"schema"
    GRANT SELECT ON TABLES TO :"read_role";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner" IN SCHEMA :"schema"
    GRANT SELECT ON SEQUENCES TO :"read_role";

-- Writing: the tables, there now and made later. The store takes the
-- write on its own bookkeeping tables back when it makes them.
GRANT SELECT ON ALL TABLES IN SCHEMA :"schema" TO :"write_role";
GRANT SELECT ON ALL SEQUENCES IN SCHEMA :"schema" TO :"write_role";
SELECT format('GRANT INSERT, UPDATE, DELETE ON %s TO %I', c.oid::regclass, :'write_role')
    FROM pg_class c
    WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = :'schema') AND c.relkind IN ('r', 'p')
      AND c.relname NOT LIKE 'quillmark\_%' \gexec
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner" IN SCHEMA :"schema"
    GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO :"write_role";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner" IN SCHEMA :"schema"
    GRANT SELECT ON SEQUENCES TO :"write_role";

COMMIT;

\echo Schema :"schema" (owner :"owner"), roles :"read_role", :"write_role" and :"manage_role" are in place.
